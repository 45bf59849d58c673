// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/flight_tracker.h"

#include <cmath>

namespace skyvane {

// Turns each sample into an update with its speed and straight-line distance from the flight's
// start. The start point and previous time carry over between calls, so samples must come in order
// of arrival; an equal time continues the flight.
bool starts_new_flight(std::optional<double> prev_time, double time) noexcept {
  return !prev_time || time < *prev_time;
}

TelemetryUpdate FlightTracker::track(const TelemetrySample& sample) noexcept {
  // An empty start_pos_, not the -1.0 in prev_time_, marks the first sample, so start_pos_ is set
  // before it is dereferenced below.
  if (starts_new_flight(start_pos_ ? std::optional<double>(prev_time_) : std::nullopt,
                        sample.time)) {
    start_pos_ = sample.position;
  }
  prev_time_ = sample.time;

  TelemetryUpdate update;
  update.telemetry = sample;
  update.start_pos = *start_pos_;
  const Vec3& v = sample.velocity;
  update.speed_mps = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  update.speed_kmh = update.speed_mps * 3.6;
  const double dx = sample.position[0] - update.start_pos[0];
  const double dy = sample.position[1] - update.start_pos[1];
  const double dz = sample.position[2] - update.start_pos[2];
  update.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  return update;
}

void FlightTracker::reset() noexcept {
  start_pos_.reset();
  prev_time_ = -1.0;
}

}  // namespace skyvane
