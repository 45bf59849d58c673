// SPDX-License-Identifier: GPL-3.0-or-later
// Datagrams of any bytes: parse_packet, then flight tracking over the datagrams of one
// session, then both text forms of every update (the dashboard's live texts and a CSV
// row), each number against the exact decimal expansion of its double.
//
// Input: the whole input is one datagram of any length; cut into 97-byte pieces it is
// also the datagrams of one session, in order. Its first 8 bytes give the wall clock
// of the CSV rows.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "recording/csv_format.h"
#include "recording/dashboard_texts.h"
#include "telemetry/flight_tracker.h"
#include "telemetry/packet.h"

namespace {

using namespace skyvane;
using fuzz::check;
using fuzz::expected_number;

// Compares each stage of telemetry handling with a second calculation made here. The entry point
// parses the input whole, then piece by piece through one tracker, in order, because a start point
// depends on the datagrams before it. A parsed sample is checked against the raw bytes, the update
// against a small model of the session, and the texts against strings built from the same update.
// Many doubles are compared bit by bit, so that a NaN can equal its copy and -0.0 differs from
// 0.0.
bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Coordinate by coordinate, so a position that holds a NaN still matches its copy.
bool same_bits(const Vec3& a, const Vec3& b) {
  return same_bits(a[0], b[0]) && same_bits(a[1], b[1]) && same_bits(a[2], b[2]);
}

// Every float32 of the datagram, widened exactly: a NaN stays a NaN.
void check_sample(std::span<const std::byte> bytes, const TelemetrySample& s) {
  const double* fields[24] = {
      &s.time,         &s.position[0],  &s.position[1],  &s.position[2],     &s.attitude[0],
      &s.attitude[1],  &s.attitude[2],  &s.attitude[3],  &s.velocity[0],     &s.velocity[1],
      &s.velocity[2],  &s.gyro[0],      &s.gyro[1],      &s.gyro[2],         &s.input[0],
      &s.input[1],     &s.input[2],     &s.input[3],     &s.battery_voltage, &s.charge_percent,
      &s.motor_rpm[0], &s.motor_rpm[1], &s.motor_rpm[2], &s.motor_rpm[3]};
  for (std::size_t i = 0; i < 24; ++i) {
    // Floats 0 to 19 fill bytes 0 to 79 and byte 80 is the motor count, so the last four start at
    // 81: index 23 gives 81 + 12 = 93 and ends at byte 96.
    const std::size_t offset = i < 20 ? 4 * i : 81 + 4 * (i - 20);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Lowest byte first, whatever the host's byte order: 00 00 80 3F gives 0x3F800000, which is
      // 1.0.
      bits |= std::to_integer<std::uint32_t>(bytes[offset + k]) << (8 * k);
    }
    const auto f = std::bit_cast<float>(bits);
    // A NaN is tested just for being one, as its payload bits need not survive the widening.
    if (std::isnan(f)) {
      check(std::isnan(*fields[i]), "a NaN float stays NaN");
    } else {
      check(same_bits(*fields[i], static_cast<double>(f)), "float widened exactly");
    }
  }
  check(s.n_motors == std::to_integer<std::uint8_t>(bytes[80]), "n_motors");
}

void check_text(const LiveText& text, std::string_view expected) {
  check(text.view() == expected, "dashboard text",
        std::string(text.view()) + " != " + std::string(expected));
}

std::string n(double value, int decimals, int width = 0) {
  return expected_number(value, decimals, width);
}

void check_dashboard(const TelemetryUpdate& u) {
  DashboardTexts t;
  make_dashboard_texts(u, t);
  const TelemetrySample& s = u.telemetry;
  check_text(t.time, n(s.time, 3, 8) + " s");
  check_text(t.speed_mps, n(u.speed_mps, 2, 8) + " m/s");
  check_text(t.speed_kmh, n(u.speed_kmh, 2, 8) + " km/h");
  check_text(t.distance, n(u.distance, 2, 8) + " m");
  check_text(t.pos_x, n(s.position[0], 2, 8) + " m");
  check_text(t.pos_y, n(s.position[1], 2, 8) + " m");
  check_text(t.pos_z, n(s.position[2], 2, 8) + " m");
  const auto& p = u.start_pos;
  check_text(t.start_pos,
             "(" + n(p[0], 1, 5) + ", " + n(p[1], 1, 5) + ", " + n(p[2], 1, 5) + ") m");
  const auto& q = s.attitude;
  check_text(t.quat,
             "(" + n(q[0], 3) + ", " + n(q[1], 3) + ", " + n(q[2], 3) + ", " + n(q[3], 3) + ")");
  // \xB0 is a single byte, the degree sign in Latin-1; a text in UTF-8 would hold two bytes there
  // and fail the comparison.
  check_text(t.gyro_roll, n(s.gyro[0], 2, 8) + " \xB0/s");
  check_text(t.gyro_pitch, n(s.gyro[1], 2, 8) + " \xB0/s");
  check_text(t.gyro_yaw, n(s.gyro[2], 2, 8) + " \xB0/s");
  check_text(t.voltage, n(s.battery_voltage, 2, 5) + " V");
  // The field is scaled as a fraction, whatever its name says: 0.5 becomes 50.0 and then "50.0%".
  check_text(t.charge, n(s.charge_percent * 100.0, 1, 4) + "%");
  const auto& m = s.motor_rpm;
  check_text(t.motor12, "M1: " + n(m[0], 0, 5) + " | M2: " + n(m[1], 0, 5));
  check_text(t.motor34, "M3: " + n(m[2], 0, 5) + " | M4: " + n(m[3], 0, 5));
  for (std::size_t i = 0; i < 4; ++i) {
    const double percent = s.input[i] * 100.0;
    // An input of 1.5 must give 150.0 and not be cut to 100.
    check(same_bits(t.stick_percent[i], percent), "stick value unlimited");
    check_text(t.stick_text[i], n(percent, 1, 5) + "%");
  }
}

void check_csv_row(const TelemetryUpdate& u, WallTime row_time) {
  const TelemetrySample& s = u.telemetry;
  // The cells after the time, in the order of the row. The last four, from index 26, are the motor
  // speeds, which take one decimal where the others take four.
  const double cells[30] = {
      s.time,           s.position[0],  s.position[1],  s.position[2],  u.start_pos[0],
      u.start_pos[1],   u.start_pos[2], u.distance,     s.velocity[0],  s.velocity[1],
      s.velocity[2],    u.speed_mps,    u.speed_kmh,    s.attitude[0],  s.attitude[1],
      s.attitude[2],    s.attitude[3],  s.gyro[0],      s.gyro[1],      s.gyro[2],
      s.input[0],       s.input[1],     s.input[2],     s.input[3],     s.battery_voltage,
      s.charge_percent, s.motor_rpm[0], s.motor_rpm[1], s.motor_rpm[2], s.motor_rpm[3]};
  // The count is in nanoseconds and the division drops the rest, so 1,999,999 gives 1.
  const auto ms = row_time.time_since_epoch().count() / 1'000'000;
  std::string expected = std::to_string(ms);
  for (std::size_t i = 0; i < 30; ++i) {
    expected += ',';
    expected += n(cells[i], i >= 26 ? 1 : 4);
  }
  expected += '\n';
  CsvRowBuffer buffer;
  const std::string_view row = make_csv_row(u, row_time, buffer);
  check(row == expected, "csv row", std::string(row) + " != " + expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);

  // Any length but 97 is refused, whatever the bytes.
  const ParseResult whole = parse_packet(input);
  if (size != PACKET_SIZE) {
    const auto* mismatch = std::get_if<PacketSizeMismatch>(&whole);
    check(mismatch != nullptr && mismatch->length == size, "wrong length refused");
  } else {
    check(std::holds_alternative<TelemetrySample>(whole), "97 bytes always parse");
  }

  // A wall clock anywhere from the Unix epoch to the year 2262.
  std::uint64_t clock_bits = 0;
  std::memcpy(&clock_bits, data, std::min<std::size_t>(size, sizeof clock_bits));
  // Dropping one bit keeps the value within a signed 64-bit count, so the time can't be negative.
  const WallTime row_time{std::chrono::nanoseconds(clock_bits >> 1)};

  FlightTracker tracker;
  bool first = true;
  double prev_time = -1.0;
  Vec3 start_pos{};
  // A tail shorter than a datagram is not tracked: 200 bytes give pieces at 0 and 97, and the last
  // 6 are left over.
  for (std::size_t at = 0; at + PACKET_SIZE <= size; at += PACKET_SIZE) {
    const auto bytes = input.subspan(at, PACKET_SIZE);
    const auto parsed = parse_packet(bytes);
    const auto* sample = std::get_if<TelemetrySample>(&parsed);
    check(sample != nullptr, "97 bytes always parse");
    check_sample(bytes, *sample);

    const TelemetryUpdate u = tracker.track(*sample);
    // A new start point at the first datagram and whenever time goes backwards.
    if (first || sample->time < prev_time) {
      start_pos = sample->position;
    }
    first = false;
    // A NaN time is stored too. Comparisons with NaN are false, so it neither sets a new start
    // point nor lets the next datagram set one: times 5, NaN, 3 keep the first start point.
    prev_time = sample->time;
    check(same_bits(u.start_pos, start_pos), "start point");
    check(same_bits(u.speed_kmh, u.speed_mps * 3.6), "speed in km/h");
    check(std::isnan(u.speed_mps) || u.speed_mps >= 0.0, "speed is a magnitude");
    check(std::isnan(u.distance) || u.distance >= 0.0, "distance is a magnitude");
    // Infinity minus infinity is NaN, not 0, so a zero distance is required just where all three
    // coordinates are finite.
    if (same_bits(start_pos, sample->position) && std::isfinite(start_pos[0]) &&
        std::isfinite(start_pos[1]) && std::isfinite(start_pos[2])) {
      check(u.distance == 0.0, "no distance from the start point to itself");
    }

    check_dashboard(u);
    check_csv_row(u, row_time);
  }
  return 0;
}
