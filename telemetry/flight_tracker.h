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
