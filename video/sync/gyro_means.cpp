// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/gyro_means.h"

#include <algorithm>
#include <iterator>

namespace skyvane::video {

GyroMeans::GyroMeans(const GyroTrack& track) : time_(track.time_ms) {
  integral_.resize(time_.size());
  std::array<double, 3> sum{};
  for (std::size_t i = 0; i < time_.size(); ++i) {
    if (i > 0) {
      const double dt = time_[i] - time_[i - 1];
      sum[0] += 0.5 * dt * (track.roll[i] + track.roll[i - 1]);
      sum[1] += 0.5 * dt * (track.pitch[i] + track.pitch[i - 1]);
      sum[2] += 0.5 * dt * (track.yaw[i] + track.yaw[i - 1]);
    }
    integral_[i] = sum;
  }
}

std::array<double, 3> GyroMeans::integral(double t_ms) const {
  // The last row at or before t: rows that share a time lead to the last of them, so
  // the step to the next row never has zero length inside the track.
  auto after = std::upper_bound(time_.begin(), time_.end(), t_ms);
  if (after == time_.end()) return integral_.back();
  if (after == time_.begin()) return integral_.front();
  const auto i = static_cast<std::size_t>(std::distance(time_.begin(), after)) - 1;
  const double f = (t_ms - time_[i]) / (time_[i + 1] - time_[i]);
  std::array<double, 3> out{};
  for (std::size_t a = 0; a < 3; ++a) {
    out[a] = integral_[i][a] + f * (integral_[i + 1][a] - integral_[i][a]);
  }
  return out;
}

std::optional<std::array<double, 3>> GyroMeans::mean(double begin_ms, double end_ms) const {
  if (empty() || !(end_ms > begin_ms) || begin_ms < time_.front() || end_ms > time_.back()) {
    return std::nullopt;
  }
  const auto a = integral(begin_ms);
  const auto b = integral(end_ms);
  const double span = end_ms - begin_ms;
  return std::array<double, 3>{(b[0] - a[0]) / span, (b[1] - a[1]) / span, (b[2] - a[2]) / span};
}

}  // namespace skyvane::video
