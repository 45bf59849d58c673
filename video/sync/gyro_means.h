// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gyro's mean rates over any interval of the recording's clock, from running
// integrals of its rows: a motion sample spans one frame interval, longer than a
// telemetry row at high rates and shorter at low ones, and its mean over that interval
// is what the picture's shift integrates.

#include <array>
#include <optional>
#include <vector>

#include "video/sync/gyro_track.h"

namespace skyvane::video {

class GyroMeans {
 public:
  explicit GyroMeans(const GyroTrack& track);

  bool empty() const noexcept { return time_.size() < 2; }
  double first_ms() const noexcept { return time_.front(); }
  double last_ms() const noexcept { return time_.back(); }

  // Roll, pitch and yaw (deg/s) averaged over [begin_ms, end_ms]; nothing when the
  // interval is not inside the track or is empty.
  std::optional<std::array<double, 3>> mean(double begin_ms, double end_ms) const;

 private:
  std::array<double, 3> integral(double t_ms) const;

  std::vector<double> time_;
  std::vector<std::array<double, 3>> integral_;  // deg/s * ms from the first row
};

}  // namespace skyvane::video
