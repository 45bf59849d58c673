#include "telemetry/flight_tracker.h"

#include <cmath>

namespace skyvane {

TelemetryUpdate FlightTracker::track(const TelemetrySample& sample) noexcept {
  // A NaN time compares false both ways: it takes no new start point, and neither
  // does the datagram after it.
  if (!start_pos_ || sample.time < prev_time_) {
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
