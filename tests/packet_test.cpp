// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace skyvane {
namespace {

std::vector<std::byte> zeros(std::size_t n) { return std::vector<std::byte>(n, std::byte{0}); }

// Overwrites bytes in place from `offset` on. The index is not checked, so the caller must keep
// offset plus byte count within the buffer. The values are plain ints because std::byte takes no
// implicit conversion from a number.
void put(std::vector<std::byte>& data, std::size_t offset, std::initializer_list<int> bytes) {
  for (int b : bytes) {
    data[offset++] = static_cast<std::byte>(b);
  }
}

TEST(ParsePacket, ZerosGiveAnAllZeroSample) {
  const auto data = zeros(PACKET_SIZE);
  const auto result = parse_packet(data);
  // get_if gives null when the variant holds the error instead, so each test checks the pointer
  // before reading through it.
  const auto* s = std::get_if<TelemetrySample>(&result);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->time, 0.0);
  for (double v : s->position) EXPECT_EQ(v, 0.0);
  for (double v : s->attitude) EXPECT_EQ(v, 0.0);
  for (double v : s->motor_rpm) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(s->n_motors, 0);
  // 0.0 == -0.0 is true, so an equality check could not tell a negative zero; the sign bit can.
  EXPECT_FALSE(std::signbit(s->battery_voltage));
}

TEST(ParsePacket, EveryOtherLengthIsASizeMismatch) {
  // 96 and 98 sit on either side of the one accepted length, 97: the last motor value starts at
  // byte 93 and takes 4 bytes.
  for (std::size_t length : {0UL, 1UL, 96UL, 98UL, 512UL}) {
    const auto data = zeros(length);
    const auto result = parse_packet(data);
    const auto* error = std::get_if<PacketSizeMismatch>(&result);
    ASSERT_NE(error, nullptr) << "length " << length;
    EXPECT_EQ(error->length, length);
    EXPECT_EQ(error->message(), "Packet size mismatch");
  }
}

// One row of the byte table: `bytes` is planted at `offset` in an otherwise zero packet, and
// `read` picks the single field that must then equal `expected`. The field is compared as a
// double, so `expected` is the exact value of the float after widening.
struct ByteCase {
  const char* name;
  std::size_t offset;
  std::initializer_list<int> bytes;
  double (*read)(const TelemetrySample&);
  double expected;
};

double time_of(const TelemetrySample& s) { return s.time; }
double charge_of(const TelemetrySample& s) { return s.charge_percent; }
double voltage_of(const TelemetrySample& s) { return s.battery_voltage; }
// Motor values are 4 bytes apart from offset 81, so index 3 is read from 81 + 3 * 4 = 93.
double motor1_of(const TelemetrySample& s) { return s.motor_rpm[0]; }
double motor4_of(const TelemetrySample& s) { return s.motor_rpm[3]; }
double throttle_of(const TelemetrySample& s) { return s.input[0]; }
double pos_z_of(const TelemetrySample& s) { return s.position[2]; }
// W is the last of the four attitude values: they start at 16, which puts index 3 at 28.
double quat_w_of(const TelemetrySample& s) { return s.attitude[3]; }
double gyro_yaw_of(const TelemetrySample& s) { return s.gyro[2]; }
double vel_y_of(const TelemetrySample& s) { return s.velocity[1]; }
double roll_of(const TelemetrySample& s) { return s.input[3]; }

TEST(ParsePacket, ByteCases) {
  // The bytes are little-endian 32-bit floats. For example 00 40 1C 46 is 0x461C4000: exponent 140
  // - 127 = 13 and fraction 1.220703125, so 8192 * 1.220703125 = 10000. The voltage row expects
  // 16.799999237060547 because a float cannot hold 16.8 exactly. The subnormal row has only the
  // lowest bit set, 2^-149, and fails if tiny values are flushed to zero.
  const ByteCase cases[] = {
      {"time 1.0", 0, {0x00, 0x00, 0x80, 0x3F}, time_of, 1.0},
      {"charge 0.5", 76, {0x00, 0x00, 0x00, 0x3F}, charge_of, 0.5},
      {"motor 1 10000", 81, {0x00, 0x40, 0x1C, 0x46}, motor1_of, 10000.0},
      {"motor 4 at the last odd offset", 93, {0x00, 0x40, 0x1C, 0x46}, motor4_of, 10000.0},
      {"throttle -1", 56, {0x00, 0x00, 0x80, 0xBF}, throttle_of, -1.0},
      {"voltage is the float, not 16.8",
       72,
       {0x66, 0x66, 0x86, 0x41},
       voltage_of,
       16.799999237060547},
      {"position Z", 12, {0x00, 0x00, 0x20, 0x41}, pos_z_of, 10.0},
      {"quaternion W", 28, {0x00, 0x00, 0x80, 0x3F}, quat_w_of, 1.0},
      {"gyro yaw", 52, {0x00, 0x00, 0x00, 0xC0}, gyro_yaw_of, -2.0},
      {"velocity Y", 36, {0x00, 0x00, 0x40, 0x40}, vel_y_of, 3.0},
      {"roll input", 68, {0x00, 0x00, 0x00, 0x3F}, roll_of, 0.5},
      {"smallest subnormal", 0, {0x01, 0x00, 0x00, 0x00}, time_of, 1.401298464324817e-45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = zeros(PACKET_SIZE);
    put(data, c.offset, c.bytes);
    const auto result = parse_packet(data);
    const auto* s = std::get_if<TelemetrySample>(&result);
    // Not an ASSERT, so that one bad row does not stop the rows after it; the `if` below then
    // guards the read.
    EXPECT_NE(s, nullptr);
    if (s != nullptr) {
      EXPECT_EQ(c.read(*s), c.expected);
    }
  }
}

TEST(ParsePacket, SpecialValuesPassThrough) {
  auto data = zeros(PACKET_SIZE);
  put(data, 4, {0x00, 0x00, 0xC0, 0x7F});   // NaN as position X
  put(data, 8, {0x00, 0x00, 0x80, 0x7F});   // +inf as position Y
  put(data, 32, {0x00, 0x00, 0x80, 0xFF});  // -inf as velocity X
  put(data, 36, {0x00, 0x00, 0x00, 0x80});  // -0.0 as velocity Y
  const auto result = parse_packet(data);
  const auto* s = std::get_if<TelemetrySample>(&result);
  ASSERT_NE(s, nullptr);
  // NaN compares unequal even to itself, so it needs isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(s->position[0]));
  EXPECT_EQ(s->position[1], INFINITY);
  EXPECT_EQ(s->velocity[0], -INFINITY);
  EXPECT_EQ(s->velocity[1], 0.0);
  EXPECT_TRUE(std::signbit(s->velocity[1]));
}

TEST(ParsePacket, MotorCountChangesNothingElse) {
  for (int count : {0, 4, 6, 8, 255}) {
    auto data = zeros(PACKET_SIZE);
    // The count is one byte, and 255 must come back as 255, neither sign-extended nor clamped to
    // the four motor values.
    put(data, 80, {count});
    // Offset 89 is motor index 2 (81 + 2 * 4). Its value must be read even when the count says 0
    // motors.
    put(data, 89, {0x00, 0x00, 0x80, 0x3F});
    const auto result = parse_packet(data);
    const auto* s = std::get_if<TelemetrySample>(&result);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->n_motors, count);
    EXPECT_EQ(s->motor_rpm[2], 1.0);
  }
}

TEST(ParsePacket, UnalignedBufferAndEncodeRoundTrip) {
  TelemetrySample in;
  in.time = 12.5;
  // 1e20 has no exact float form, so after the trip through the packet it is compared with the
  // widened float, not with the double put in.
  in.position = {1.25, -2.5, 1e20};
  in.attitude = {0.0, -0.70710677, 0.0, 0.70710677};
  in.velocity = {3, 4, 0};
  in.gyro = {-0.001, 100.0, 7.0};
  in.input = {0.5, -1.0, 0.25, 1.5};
  in.battery_voltage = 16.8f;
  in.charge_percent = 0.87f;
  in.n_motors = 4;
  // All four values are exact as floats, which lets the whole array be compared without casts.
  in.motor_rpm = {2.5, 0.5, 100000, 3.5};
  const auto bytes = encode_packet(in);
  // Parse from an odd address: nothing may assume alignment.
  std::vector<std::byte> shifted(PACKET_SIZE + 1);
  // The vector's own storage is aligned, so one byte further on is an odd address.
  std::memcpy(shifted.data() + 1, bytes.data(), PACKET_SIZE);
  // The span leaves out the spare first byte; passing all PACKET_SIZE + 1 bytes would be refused
  // as a size mismatch.
  const auto result = parse_packet(std::span<const std::byte>(shifted.data() + 1, PACKET_SIZE));
  const auto* out = std::get_if<TelemetrySample>(&result);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->time, in.time);
  EXPECT_EQ(out->position[2], static_cast<double>(1e20f));
  EXPECT_EQ(out->attitude[1], static_cast<double>(-0.70710677f));
  EXPECT_EQ(out->battery_voltage, static_cast<double>(16.8f));
  EXPECT_EQ(out->motor_rpm, in.motor_rpm);
  EXPECT_EQ(out->n_motors, 4);
}

}  // namespace
}  // namespace skyvane
