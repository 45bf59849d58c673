// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_compare.h"

#include <algorithm>
#include <cmath>

namespace skyvane {
namespace {

namespace col = csv_column;

double between(double a, double b, double f) { return a + f * (b - a); }

// The row values at `fraction` of the step into `row`.
struct Sample {
  double x, y, z, t, speed, throttle;
};

Sample sample(const SkyvaneCsv& csv, std::size_t row, double fraction) {
  auto at = [&](std::size_t c) {
    const double b = csv.cell(row, c);
    if (fraction == 1.0) return b;
    return between(csv.cell(row - 1, c), b, fraction);
  };
  return {at(col::POS_X),    at(col::POS_Y),     at(col::POS_Z),
          at(col::SIM_TIME), at(col::SPEED_MPS), at(col::INPUT_THROTTLE)};
}

// The values of `path` at distance `d`, walking forward from `*at` (the grid rises).
LapPoint at_distance(const std::vector<LapPoint>& path, double d, std::size_t* at) {
  while (*at < path.size() && path[*at].distance_m < d) ++*at;
  if (*at == 0) return path.front();
  if (*at == path.size()) return path.back();
  const LapPoint& a = path[*at - 1];
  const LapPoint& b = path[*at];
  const double f = (d - a.distance_m) / (b.distance_m - a.distance_m);
  return {d, between(a.time_s, b.time_s, f), between(a.speed_mps, b.speed_mps, f),
          between(a.throttle, b.throttle, f)};
}

}  // namespace

std::vector<LapPoint> lap_path(const SkyvaneCsv& csv, const Lap& lap) {
  std::vector<LapPoint> path;
  path.reserve(lap.end.row - lap.start.row + 2);
  bool have_last = false;
  Sample last{};
  double distance = 0.0;
  auto add = [&](const Sample& s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) || !std::isfinite(s.t)) {
      return;
    }
    if (have_last) {
      const double dx = s.x - last.x, dy = s.y - last.y, dz = s.z - last.z;
      distance += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    path.push_back({distance, s.t - lap.start_sim_time, s.speed, s.throttle});
    last = s;
    have_last = true;
  };
  add(sample(csv, lap.start.row, lap.start.fraction));
  // A crossing at a row itself is that row: it starts the path, not a step after it.
  for (std::size_t r = lap.start.row + (lap.start.fraction == 1.0 ? 1 : 0); r < lap.end.row; ++r) {
    add(sample(csv, r, 1.0));
  }
  add(sample(csv, lap.end.row, lap.end.fraction));
  return path;
}

LapComparison compare_laps(const SkyvaneCsv& csv, const Lap& reference, const Lap& other) {
  LapComparison out;
  out.reference = reference.id;
  out.other = other.id;
  const auto ref = lap_path(csv, reference);
  const auto oth = lap_path(csv, other);
  if (ref.empty() || oth.empty()) return out;
  const double length = std::min(ref.back().distance_m, oth.back().distance_m);
  const auto points = static_cast<std::size_t>(std::floor(length)) + 1;
  std::size_t at_ref = 0, at_oth = 0;
  for (std::size_t k = 0; k < points; ++k) {
    const auto d = static_cast<double>(k);
    const LapPoint a = at_distance(ref, d, &at_ref);
    const LapPoint b = at_distance(oth, d, &at_oth);
    out.distance_m.push_back(d);
    out.reference_time_s.push_back(a.time_s);
    out.other_time_s.push_back(b.time_s);
    out.delta_s.push_back(b.time_s - a.time_s);
    out.reference_speed_mps.push_back(a.speed_mps);
    out.other_speed_mps.push_back(b.speed_mps);
    out.reference_throttle.push_back(a.throttle);
    out.other_throttle.push_back(b.throttle);
  }
  return out;
}

}  // namespace skyvane
