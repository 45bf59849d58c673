// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/flight_datagrams.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <variant>

namespace skyvane::loadtest {

namespace {

// Builds numbered test datagrams whose expected results can be recomputed from the number alone.
// The constructor encodes a fixed pool of packets once; datagram() copies one and overwrites its
// time, so sending needs no encoding. expected_update() parses those same bytes and feeds them to
// a copy of a tracker that has already seen datagram 0.
constexpr std::size_t POOL_SIZE = 1009;

TelemetrySample pool_sample(std::size_t k) {
  const double a = 0.013 * static_cast<double>(k);
  TelemetrySample s;
  s.position = {120.0 * std::sin(a) + 0.123, 2.5 + std::cos(3 * a), -87.654321 * std::cos(a)};
  s.attitude = {0.1 * std::sin(a), -0.7071, 0.0456 * std::cos(a), 0.7071};
  s.velocity = {21.5432 * std::cos(a), -1.2345 * std::sin(2 * a), 9.8765};
  s.gyro = {123.456 * std::sin(5 * a), -45.678, 7.891 * std::cos(a)};
  s.input = {0.5 + 0.5 * std::sin(a), -0.125, 0.333 * std::cos(a), -0.667};
  // At the last k, 1008, this gives 15.792 and the charge below 0.496, so both stay positive
  // across the pool.
  s.battery_voltage = 16.8 - 0.001 * static_cast<double>(k);
  s.charge_percent = 1.0 - 0.0005 * static_cast<double>(k);
  s.n_motors = 4;
  s.motor_rpm = {15234.56 + 10 * std::sin(a), 14987.12, 15500.01 - static_cast<double>(k),
                 15012.99};
  return s;
}

TelemetrySample parsed(const PacketBytes& bytes) {
  return std::get<TelemetrySample>(parse_packet(std::span<const std::byte>(bytes)));
}

}  // namespace

FlightDatagrams::FlightDatagrams() {
  pool_.reserve(POOL_SIZE);
  for (std::size_t k = 0; k < POOL_SIZE; ++k) {
    pool_.push_back(encode_packet(pool_sample(k)));
  }
  (void)first_.track(sample(0));
}

PacketBytes FlightDatagrams::datagram(std::uint32_t seq) const {
  // Number 1010 takes pool entry 1 with time 1010: fields repeat every 1009 datagrams, but the
  // time tells them apart.
  PacketBytes bytes = pool_[seq % POOL_SIZE];
  // The time is the first field, a little-endian float32.
  static_assert(std::endian::native == std::endian::little);
  const auto time = static_cast<float>(seq);
  std::memcpy(bytes.data(), &time, sizeof time);
  return bytes;
}

TelemetrySample FlightDatagrams::sample(std::uint32_t seq) const { return parsed(datagram(seq)); }

TelemetryUpdate FlightDatagrams::expected_update(std::uint32_t seq) const {
  // A copy keeps first_ at datagram 0, so calls may come in any order.
  FlightTracker tracker = first_;
  // first_ has already tracked datagram 0, so it is reset here to see that datagram as its first.
  if (seq == 0) {
    tracker.reset();
  }
  return tracker.track(sample(seq));
}

}  // namespace skyvane::loadtest
