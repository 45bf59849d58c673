// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/packet.h"

#include <bit>
#include <cstring>

namespace skyvane {
namespace {

// Reads a little-endian float32 at any offset; the datagram gives no alignment.
double read_f32(std::span<const std::byte, PACKET_SIZE> data, std::size_t offset) noexcept {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Byte i lands at bit 8 * i whatever the host's byte order: 00 00 80 3F gives 0x3F800000,
    // which is 1.0.
    bits |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
  }
  return static_cast<double>(std::bit_cast<float>(bits));
}

// N comes from the field's own type, so resizing an array in the sample changes how many bytes are
// read here.
template <std::size_t N>
void read_group(std::span<const std::byte, PACKET_SIZE> data, std::size_t offset,
                std::array<double, N>& out) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = read_f32(data, offset + 4 * i);
  }
}

}  // namespace

ParseResult parse_packet(std::span<const std::byte> data) noexcept {
  // The offsets below are fixed and the span's extent is static, so any other length is turned
  // away before a read.
  if (data.size() != PACKET_SIZE) {
    return PacketSizeMismatch{data.size()};
  }
  const std::span<const std::byte, PACKET_SIZE> bytes{data.data(), PACKET_SIZE};
  TelemetrySample s;
  s.time = read_f32(bytes, 0);
  read_group(bytes, 4, s.position);
  // Each group starts where the one before ends: three position floats from 4 reach 16, four
  // attitude floats from there reach 32.
  read_group(bytes, 16, s.attitude);
  read_group(bytes, 32, s.velocity);
  read_group(bytes, 44, s.gyro);
  read_group(bytes, 56, s.input);
  s.battery_voltage = read_f32(bytes, 72);
  s.charge_percent = read_f32(bytes, 76);
  // A single byte, which leaves motor_rpm at the unaligned offset 81; that array is read in full
  // whatever the count says.
  s.n_motors = static_cast<std::uint8_t>(bytes[80]);
  read_group(bytes, 81, s.motor_rpm);
  return s;
}

}  // namespace skyvane

namespace skyvane {
namespace {

void write_f32(PacketBytes& out, std::size_t offset, double value) noexcept {
  // Narrowing to float rounds, so a value such as 0.1 does not come back from parse_packet as the
  // same double.
  const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
  for (std::size_t i = 0; i < 4; ++i) {
    out[offset + i] = static_cast<std::byte>((bits >> (8 * i)) & 0xFFU);
  }
}

template <std::size_t N>
void write_group(PacketBytes& out, std::size_t offset,
                 const std::array<double, N>& values) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    write_f32(out, offset + 4 * i, values[i]);
  }
}

}  // namespace

// Uses the same offsets as parse_packet, so a change of layout has to be made in both.
PacketBytes encode_packet(const TelemetrySample& s) noexcept {
  PacketBytes out{};
  write_f32(out, 0, s.time);
  write_group(out, 4, s.position);
  write_group(out, 16, s.attitude);
  write_group(out, 32, s.velocity);
  write_group(out, 44, s.gyro);
  write_group(out, 56, s.input);
  write_f32(out, 72, s.battery_voltage);
  write_f32(out, 76, s.charge_percent);
  out[80] = static_cast<std::byte>(s.n_motors);
  write_group(out, 81, s.motor_rpm);
  return out;
}

}  // namespace skyvane
