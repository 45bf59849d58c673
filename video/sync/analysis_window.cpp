// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/analysis_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skyvane::video {

std::optional<VideoSpan> choose_analysis_window(const GyroTrack& gyro, const ClockGuess& guess,
                                                double duration_ms, double window_ms) {
  const auto start = static_cast<double>(guess.start_ms);
  const auto margin = static_cast<double>(guess.uncertainty_ms);
  const double lo = std::max(0.0, margin);
  const double hi = std::max(lo, duration_ms - margin);
  if (hi - lo <= window_ms) {
    const double mid = 0.5 * (lo + hi);
    const double b = std::max(0.0, mid - 0.5 * window_ms);
    return VideoSpan{b, std::min(duration_ms, b + window_ms)};
  }
  // The squared change of the rates between rows, each row placed in video time.
  std::vector<double> t;
  std::vector<double> change;
  for (std::size_t i = 1; i < gyro.size(); ++i) {
    const double v = gyro.time_ms[i] - start;
    if (v < lo || v > hi) continue;
    const double dr = gyro.roll[i] - gyro.roll[i - 1];
    const double dp = gyro.pitch[i] - gyro.pitch[i - 1];
    const double dy = gyro.yaw[i] - gyro.yaw[i - 1];
    t.push_back(v);
    change.push_back(dr * dr + dp * dp + dy * dy);
  }
  if (t.empty()) return std::nullopt;
  // A sliding sum over rows: the window that starts at row i ends before row j.
  double best_sum = -1;
  double best_begin = lo;
  double sum = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double begin = std::min(t[i], hi - window_ms);
    while (j < t.size() && t[j] < begin + window_ms) sum += change[j++];
    if (sum > best_sum) {
      best_sum = sum;
      best_begin = begin;
    }
    sum -= change[i];
    if (begin >= hi - window_ms) break;
  }
  return VideoSpan{best_begin, best_begin + window_ms};
}

}  // namespace skyvane::video
