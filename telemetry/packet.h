// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's telemetry datagram and the record decoded from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace skyvane {

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;

// The only accepted datagram length.
inline constexpr std::size_t PACKET_SIZE = 97;

// Layout in struct-module notation: little-endian, no padding; time, position,
// attitude, velocity, gyro, input, battery voltage and charge as float32, then the
// motor count as one unsigned byte and four motor speeds as float32.
inline constexpr std::string_view PACKET_FORMAT = "<f3f4f3f3f4fffB4f";

// One decoded datagram. Every float32 of the datagram is widened exactly to a double.
struct TelemetrySample {
  double time = 0.0;
  Vec3 position{};
  Vec4 attitude{};  // X, Y, Z, W
  Vec3 velocity{};
  Vec3 gyro{};   // roll, pitch, yaw
  Vec4 input{};  // throttle, yaw, pitch, roll
  double battery_voltage = 0.0;
  double charge_percent = 0.0;  // a fraction: 1.0 is a full battery
  std::uint8_t n_motors = 0;
  Vec4 motor_rpm{};
};

// Why a datagram yielded no sample.
struct PacketSizeMismatch {
  std::size_t length = 0;
  static constexpr std::string_view message() { return "Packet size mismatch"; }
};

using ParseResult = std::variant<TelemetrySample, PacketSizeMismatch>;

// Decodes one datagram of exactly PACKET_SIZE bytes; any other length is a
// PacketSizeMismatch. Pure, allocation-free, safe on any thread.
ParseResult parse_packet(std::span<const std::byte> data) noexcept;

}  // namespace skyvane

namespace skyvane {

using PacketBytes = std::array<std::byte, PACKET_SIZE>;

// The datagram the game would send for a sample, each double narrowed to float32.
// The program never sends anything; the tests, benchmarks and the simulator do.
PacketBytes encode_packet(const TelemetrySample& sample) noexcept;

}  // namespace skyvane
