// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/offset_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "video/sync/gyro_means.h"

namespace skyvane::video {
namespace {

// A pair whose peak is lower than this (a cut, a black frame, a menu) weighs nothing.
constexpr double MIN_QUALITY = 0.1;
// Below these the picture is still: the measure's own noise on a still picture is far
// smaller, while a slow flight moves the picture several pixels a frame.
constexpr double MIN_SHIFT_PX_PER_FRAME = 0.05;
constexpr double MIN_TURN_RAD_PER_FRAME = 0.0005;
// A craft on the ground still shows a little gyro noise; a flight shows hundreds.
constexpr double MIN_GYRO_DEG_S = 2.0;
// An offset counts only where this share of the video's weight has telemetry under it.
constexpr double MIN_OVERLAP = 0.5;
// Below this combined R^2 nothing in the telemetry follows the picture.
constexpr double MIN_SCORE = 0.05;
// Another peak within this many frames of the best is the same peak's shoulder.
constexpr double SEPARATE_FRAMES = 2.0;
// The widest search: every clock guess is far better than this, and each second of
// search costs 120 fits at 60 fps.
constexpr double MAX_HALF_WIDTH_MS = 30'000;

struct Sample {
  double begin_ms;
  double end_ms;
  double weight;
  std::array<double, 3> rate;  // across, up/down, turn
};

struct Match {
  bool valid = false;
  std::array<double, 3> r2{};
  std::array<std::array<double, 3>, 3> beta{};  // [channel][axis]
};

// Solves the symmetric 3x3 system a x = b by Cholesky; a small ridge keeps it solvable
// when an axis barely moves (a flight with no roll at all).
std::array<double, 3> solve(std::array<std::array<double, 3>, 3> a, std::array<double, 3> b) {
  const double ridge = 1e-9 * (a[0][0] + a[1][1] + a[2][2]) + 1e-300;
  for (std::size_t i = 0; i < 3; ++i) a[i][i] += ridge;
  std::array<std::array<double, 3>, 3> l{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double s = a[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= l[i][k] * l[j][k];
      if (i == j) {
        l[i][i] = std::sqrt(std::max(s, 1e-300));
      } else {
        l[i][j] = s / l[j][j];
      }
    }
  }
  std::array<double, 3> y{};
  for (std::size_t i = 0; i < 3; ++i) {
    double s = b[i];
    for (std::size_t k = 0; k < i; ++k) s -= l[i][k] * y[k];
    y[i] = s / l[i][i];
  }
  std::array<double, 3> x{};
  for (std::size_t i = 3; i-- > 0;) {
    double s = y[i];
    for (std::size_t k = i + 1; k < 3; ++k) s -= l[k][i] * x[k];
    x[i] = s / l[i][i];
  }
  return x;
}

class Matcher {
 public:
  Matcher(const std::vector<Sample>& samples, const GyroTrack& gyro)
      : samples_(samples), gyro_(gyro) {
    for (const Sample& s : samples_) total_weight_ += s.weight;
  }

  Match at(double offset_ms) const {
    double w_sum = 0;
    std::array<double, 3> gx{};
    std::array<double, 3> my{};
    std::array<std::array<double, 3>, 3> xx{};
    std::array<std::array<double, 3>, 3> xy{};  // [axis][channel]
    std::array<double, 3> yy{};
    for (const Sample& s : samples_) {
      const auto g = gyro_.mean(offset_ms + s.begin_ms, offset_ms + s.end_ms);
      if (!g) continue;
      const double w = s.weight;
      w_sum += w;
      for (std::size_t i = 0; i < 3; ++i) {
        gx[i] += w * (*g)[i];
        my[i] += w * s.rate[i];
        yy[i] += w * s.rate[i] * s.rate[i];
        for (std::size_t j = 0; j < 3; ++j) {
          xx[i][j] += w * (*g)[i] * (*g)[j];
          xy[i][j] += w * (*g)[i] * s.rate[j];
        }
      }
    }
    Match m;
    if (w_sum <= 0 || w_sum < MIN_OVERLAP * total_weight_) return m;
    m.valid = true;
    // Centred on the weighted means: a picture that drifts (a slow pan of the
    // measure's own bias) fits an intercept, not the gyro.
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        xx[i][j] -= gx[i] * gx[j] / w_sum;
        xy[i][j] -= gx[i] * my[j] / w_sum;
      }
      yy[i] -= my[i] * my[i] / w_sum;
    }
    for (std::size_t c = 0; c < 3; ++c) {
      const std::array<double, 3> b{xy[0][c], xy[1][c], xy[2][c]};
      const auto beta = solve(xx, b);
      m.beta[c] = beta;
      const double explained = beta[0] * b[0] + beta[1] * b[1] + beta[2] * b[2];
      m.r2[c] = yy[c] > 0 ? std::clamp(explained / yy[c], 0.0, 1.0) : 0.0;
    }
    return m;
  }

 private:
  const std::vector<Sample>& samples_;
  GyroMeans gyro_;
  double total_weight_ = 0;
};

double combined(const Match& m, const std::array<double, 3>& channel_weight) {
  const double total = channel_weight[0] + channel_weight[1] + channel_weight[2];
  if (!m.valid || total <= 0) return 0;
  return (channel_weight[0] * m.r2[0] + channel_weight[1] * m.r2[1] + channel_weight[2] * m.r2[2]) /
         total;
}

double median_interval(const std::vector<Sample>& samples) {
  std::vector<double> d;
  d.reserve(samples.size());
  for (const Sample& s : samples) d.push_back(s.end_ms - s.begin_ms);
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  return d[d.size() / 2];
}

// The gyro's RMS rate (deg/s, all axes) over the part of the track the search can reach.
double gyro_rms(const GyroTrack& gyro, double from_ms, double to_ms) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < gyro.size(); ++i) {
    if (gyro.time_ms[i] < from_ms || gyro.time_ms[i] > to_ms) continue;
    sum += gyro.roll[i] * gyro.roll[i] + gyro.pitch[i] * gyro.pitch[i] + gyro.yaw[i] * gyro.yaw[i];
    ++n;
  }
  return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace

OffsetResult fit_offset(const MotionSeries& motion, const GyroTrack& gyro,
                        const OffsetSearch& search) {
  if (!(search.half_width_ms >= 0) || search.half_width_ms > MAX_HALF_WIDTH_MS) {
    return CannotSync{"the clock's guess is too uncertain to search around (more than 30 s)"};
  }
  std::vector<Sample> samples;
  double weight = 0;
  double shift2 = 0;
  double turn2 = 0;
  for (const MotionSample& s : motion.samples) {
    if (s.quality < MIN_QUALITY || !(s.end_ms > s.begin_ms)) continue;
    samples.push_back({s.begin_ms, s.end_ms, s.quality, {s.x_px_s, s.y_px_s, s.turn_rad_s}});
    const double frame_s = (s.end_ms - s.begin_ms) / 1000.0;
    weight += s.quality;
    shift2 += s.quality * (s.x_px_s * s.x_px_s + s.y_px_s * s.y_px_s) * frame_s * frame_s;
    turn2 += s.quality * s.turn_rad_s * s.turn_rad_s * frame_s * frame_s;
  }
  if (samples.size() < 3 || weight <= 0) {
    return CannotSync{
        "no two frames of the video could be compared: the frames are black, "
        "flat, cut or too few"};
  }
  if (std::sqrt(shift2 / weight) < MIN_SHIFT_PX_PER_FRAME &&
      std::sqrt(turn2 / weight) < MIN_TURN_RAD_PER_FRAME) {
    return CannotSync{"the video shows no motion to match: its picture stands still"};
  }
  if (gyro.size() < 2) return CannotSync{"the recording has no gyro rows to match"};
  const double video_begin = samples.front().begin_ms;
  const double video_end = samples.back().end_ms;
  const double reach_from = search.center_ms - search.half_width_ms + video_begin;
  const double reach_to = search.center_ms + search.half_width_ms + video_end;
  if (reach_to < gyro.time_ms.front() || reach_from > gyro.time_ms.back()) {
    return CannotSync{"the video and the recording do not overlap in time near the clock's guess"};
  }
  if (gyro_rms(gyro, reach_from, reach_to) < MIN_GYRO_DEG_S) {
    return CannotSync{"the recording shows no rotation while the video runs: nothing to match"};
  }

  const Matcher matcher(samples, gyro);
  const double frame_ms = median_interval(samples);
  const double step = frame_ms / 2;
  const auto count =
      static_cast<std::size_t>(std::floor(2 * std::max(search.half_width_ms, 0.0) / step)) + 1;
  const double first = search.center_ms - step * static_cast<double>(count - 1) / 2;
  std::vector<Match> grid(count);
  std::array<double, 3> channel_weight{};
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    grid[k] = matcher.at(first + step * static_cast<double>(k));
    if (!grid[k].valid) continue;
    any = true;
    for (std::size_t c = 0; c < 3; ++c)
      channel_weight[c] = std::max(channel_weight[c], grid[k].r2[c]);
  }
  if (!any) {
    return CannotSync{"the video and the recording do not overlap in time near the clock's guess"};
  }
  std::vector<double> score(count);
  std::size_t best = 0;
  for (std::size_t k = 0; k < count; ++k) {
    score[k] = combined(grid[k], channel_weight);
    if (score[k] > score[best]) best = k;
  }
  if (score[best] < MIN_SCORE) {
    return CannotSync{"nothing in the recording moves as the video does near the clock's guess"};
  }
  // The best other peak: a local maximum far enough from the best to be another one.
  double second = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const bool peak =
        (k == 0 || score[k] >= score[k - 1]) && (k + 1 == count || score[k] >= score[k + 1]);
    const double apart = std::abs(static_cast<double>(k) - static_cast<double>(best)) * step;
    if (peak && apart > SEPARATE_FRAMES * frame_ms) second = std::max(second, score[k]);
  }

  // To the millisecond between the best's neighbours on the grid.
  const double centre = first + step * static_cast<double>(best);
  double best_offset = std::round(centre);
  Match best_match = matcher.at(best_offset);
  double best_score = combined(best_match, channel_weight);
  const auto fine_from = static_cast<std::int64_t>(std::round(centre - step));
  const auto fine_to = static_cast<std::int64_t>(std::round(centre + step));
  for (std::int64_t ms = fine_from; ms <= fine_to; ++ms) {
    const auto t = static_cast<double>(ms);
    const Match m = matcher.at(t);
    const double s = combined(m, channel_weight);
    if (s > best_score) {
      best_score = s;
      best_offset = t;
      best_match = m;
    }
  }

  OffsetFit fit;
  fit.offset_ms = static_cast<std::int64_t>(best_offset);
  fit.score = best_score;
  fit.confidence = std::clamp(best_score - second, 0.0, 1.0);
  fit.frame_ms = frame_ms;
  fit.scales = best_match.beta;
  fit.channel_match = best_match.r2;
  return fit;
}

}  // namespace skyvane::video
