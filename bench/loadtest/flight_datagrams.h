// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The datagrams the load tool sends: a numbered flight whose every row can be told
// apart and recomputed.

#include <cstdint>
#include <vector>

#include "telemetry/flight_tracker.h"
#include "telemetry/packet.h"

namespace skyvane::loadtest {

// Datagram `seq` carries the simulation time seq, which a float32 holds exactly below
// 2^24, so each row names the datagram it came from. The other fields come from a pool
// of distinct values with full digits, as a flight gives them.
class FlightDatagrams {
 public:
  static constexpr std::uint32_t SEQ_LIMIT = 1u << 24;

  FlightDatagrams();

  PacketBytes datagram(std::uint32_t seq) const;

  // The update that a listening session whose first datagram was number 0 builds from
  // datagram `seq`: the start point stays that of datagram 0, since the time only grows.
  TelemetryUpdate expected_update(std::uint32_t seq) const;

 private:
  TelemetrySample sample(std::uint32_t seq) const;

  std::vector<PacketBytes> pool_;
  FlightTracker first_;  // has tracked datagram 0
};

}  // namespace skyvane::loadtest
