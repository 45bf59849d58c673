// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Flight tracking: the start point of the flight, speed and distance from it.

#include <optional>

#include "telemetry/packet.h"

namespace skyvane {

// What the receive thread hands on for every accepted datagram. A plain value.
struct TelemetryUpdate {
  TelemetrySample telemetry;
  Vec3 start_pos{};
  double distance = 0.0;   // metres from start_pos to the sample's position
  double speed_mps = 0.0;  // magnitude of the velocity
  double speed_kmh = 0.0;  // speed_mps * 3.6
};

// Whether a sample taken at `time` begins a new flight, given the time of the sample
// before it in the same session (none: it is the session's first). The game restarts
// its clock on a reset, so time going back means a new flight; a NaN time compares
// false both ways and so starts none, nor does the sample after it. Every program that
// splits flights asks this, so the live listener and a file read later agree.
bool starts_new_flight(std::optional<double> prev_time, double time) noexcept;

// Takes a start point at the first sample and whenever the simulation time goes
// backwards (a reset in the game). Belongs to one listening session and is used by
// its receive thread only.
class FlightTracker {
 public:
  TelemetryUpdate track(const TelemetrySample& sample) noexcept;
  void reset() noexcept;

  const std::optional<Vec3>& start_pos() const noexcept { return start_pos_; }
  double prev_time() const noexcept { return prev_time_; }

 private:
  std::optional<Vec3> start_pos_;
  double prev_time_ = -1.0;
};

}  // namespace skyvane
