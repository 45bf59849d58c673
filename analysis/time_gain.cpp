// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/time_gain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skyvane {

// Turns a lap comparison into the local slope of its delta, and finds the point matching a
// reference time. Both walk their column in one direction, so distances and reference times must
// ascend.
std::vector<double> time_gain_rate(const LapComparison& comparison) {
  const auto& d = comparison.distance_m;
  const auto& delta = comparison.delta_s;
  const std::size_t n = std::min(d.size(), delta.size());
  std::vector<double> rate(n, std::numeric_limits<double>::quiet_NaN());
  if (n < 2) {
    if (n == 1) rate[0] = 0.0;
    return rate;
  }
  // The window's ends move forward with the point, so the whole lap costs one pass.
  std::size_t lo = 0, hi = 0;
  for (std::size_t k = 0; k < n; ++k) {
    while (lo + 1 < k && d[lo + 1] <= d[k] - GAIN_WINDOW_M / 2) ++lo;
    while (hi + 1 < n && d[hi] < d[k] + GAIN_WINDOW_M / 2) ++hi;
    // With points every metre, k = 20 spans points 15 to 25; at k = 0 only 0 to 5, so the slope is
    // one-sided at the ends.
    const std::size_t a = std::min(lo, k), b = std::max(hi, k);
    const double run = d[b] - d[a];
    // Points sharing one distance have no slope and keep the NaN.
    if (run > 0) rate[k] = (delta[b] - delta[a]) / run;
  }
  return rate;
}

std::size_t point_at_reference_time(const LapComparison& comparison, double seconds) {
  const auto& t = comparison.reference_time_s;
  if (t.empty()) return 0;
  const auto it = std::lower_bound(t.begin(), t.end(), seconds);
  return it == t.end() ? t.size() - 1 : std::size_t(it - t.begin());
}

std::size_t point_at_other_time(const LapComparison& comparison, double seconds) {
  const auto& t = comparison.other_time_s;
  if (t.empty()) return 0;
  const auto it = std::lower_bound(t.begin(), t.end(), seconds);
  return it == t.end() ? t.size() - 1 : std::size_t(it - t.begin());
}

std::vector<SectorDelta> sector_deltas(const LapComparison& comparison) {
  const auto& d = comparison.distance_m;
  const auto& delta = comparison.delta_s;
  std::vector<SectorDelta> out;
  if (d.empty() || delta.size() != d.size()) return out;
  // The delta where each stretch ends: at a split both laps passed it is the difference
  // of their split times, at the finish of their lap times.
  double from = delta.front();
  std::size_t first = 0;
  auto delta_at = [&](double distance) {
    const auto it = std::lower_bound(d.begin(), d.end(), distance);
    return delta[it == d.end() ? d.size() - 1 : std::size_t(it - d.begin())];
  };
  for (std::size_t s = 0; s < comparison.split_distance_m.size(); ++s) {
    if (!comparison.split_distance_m[s]) continue;
    const double at = delta_at(*comparison.split_distance_m[s]);
    out.push_back({first, s, at - from});
    from = at;
    first = s + 1;
  }
  out.push_back({first, comparison.split_distance_m.size(), delta.back() - from});
  return out;
}

}  // namespace skyvane
