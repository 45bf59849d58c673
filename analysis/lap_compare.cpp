// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// A point both laps pass: the start, a split both laps have, the finish.
struct Knot {
  double distance_m;
  double time_s;
};

// The knots of one lap at the splits `used`, distances kept in order and on the path.
std::vector<Knot> knots_of(const std::vector<LapPoint>& path, const Lap& lap,
                           const std::vector<std::size_t>& used) {
  const double length = path.back().distance_m;
  std::vector<Knot> knots{{0.0, 0.0}};
  for (const std::size_t k : used) {
    const double t = *lap.split_sim_times[k] - lap.start_sim_time;
    const double d = std::clamp(distance_at_time(path, t), knots.back().distance_m, length);
    knots.push_back({d, t});
  }
  knots.push_back({length, lap.time_s});
  return knots;
}

}  // namespace

LapPoint point_at_distance(const std::vector<LapPoint>& path, double d) {
  const auto it = std::lower_bound(path.begin(), path.end(), d,
                                   [](const LapPoint& p, double v) { return p.distance_m < v; });
  if (it == path.begin()) return path.front();
  if (it == path.end()) return path.back();
  const LapPoint& a = *(it - 1);
  const LapPoint& b = *it;
  // a.distance_m < d <= b.distance_m: the step has a length.
  const double f = (d - a.distance_m) / (b.distance_m - a.distance_m);
  return {d,
          between(a.time_s, b.time_s, f),
          between(a.speed_mps, b.speed_mps, f),
          between(a.throttle, b.throttle, f),
          between(a.x_m, b.x_m, f),
          between(a.y_m, b.y_m, f),
          between(a.z_m, b.z_m, f)};
}

double distance_at_time(const std::vector<LapPoint>& path, double t) {
  const auto it = std::lower_bound(path.begin(), path.end(), t,
                                   [](const LapPoint& p, double v) { return p.time_s < v; });
  if (it == path.begin()) return path.front().distance_m;
  if (it == path.end()) return path.back().distance_m;
  const LapPoint& a = *(it - 1);
  const LapPoint& b = *it;
  return between(a.distance_m, b.distance_m, (t - a.time_s) / (b.time_s - a.time_s));
}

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
    path.push_back({distance, s.t - lap.start_sim_time, s.speed, s.throttle, s.x, s.y, s.z});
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

LapComparison compare_laps(const SkyvaneCsv& reference_csv, const Lap& reference,
                           const SkyvaneCsv& other_csv, const Lap& other) {
  LapComparison out;
  out.reference = reference.id;
  out.other = other.id;
  out.split_distance_m.assign(reference.split_sim_times.size(), std::nullopt);
  out.reference_split_m.assign(reference.split_sim_times.size(), std::nullopt);
  const auto ref = lap_path(reference_csv, reference);
  const auto oth = lap_path(other_csv, other);
  if (ref.empty() || oth.empty()) return out;
  for (std::size_t k = 0; k < reference.split_sim_times.size(); ++k) {
    if (const auto t = reference.split_sim_times[k]) {
      out.reference_split_m[k] = distance_at_time(ref, *t - reference.start_sim_time);
    }
  }

  std::vector<std::size_t> used;
  const std::size_t splits =
      std::min(reference.split_sim_times.size(), other.split_sim_times.size());
  for (std::size_t k = 0; k < splits; ++k) {
    if (reference.split_sim_times[k] && other.split_sim_times[k]) used.push_back(k);
  }
  const std::vector<Knot> ref_knots = knots_of(ref, reference, used);
  const std::vector<Knot> oth_knots = knots_of(oth, other, used);
  for (std::size_t i = 0; i < used.size(); ++i) {
    out.split_distance_m[used[i]] = ref_knots[i + 1].distance_m;
  }

  // Every whole metre, and the knots where the delta must be exact.
  const double length = ref_knots.back().distance_m;
  // A position too far out for a double has no distance to lay a metre grid along.
  if (!std::isfinite(length) || !std::isfinite(oth_knots.back().distance_m)) return out;
  std::vector<double> grid;
  for (std::int64_t metre = 0; static_cast<double>(metre) <= length; ++metre) {
    grid.push_back(static_cast<double>(metre));
  }
  for (std::size_t j = 1; j < ref_knots.size(); ++j) grid.push_back(ref_knots[j].distance_m);
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());

  auto knot_distance_above = [&](double x) {
    return std::upper_bound(ref_knots.begin(), ref_knots.end(), x,
                            [](double v, const Knot& k) { return v < k.distance_m; }) -
           ref_knots.begin();
  };
  const std::size_t n = grid.size();
  for (auto* column : {&out.distance_m, &out.reference_time_s, &out.other_time_s, &out.delta_s,
                       &out.reference_speed_mps, &out.other_speed_mps, &out.reference_throttle,
                       &out.other_throttle}) {
    column->reserve(n);
  }
  for (const double x : grid) {
    // The first knot beyond x; knots at x itself lie before it.
    const auto above = std::size_t(knot_distance_above(x));
    const LapPoint a = point_at_distance(ref, x);
    LapPoint b;
    double ref_time = a.time_s;
    if (ref_knots[above - 1].distance_m == x) {
      // At a knot the laps are where their own times say. Where knots share a place
      // (a sector of no length) the last one counts, so the finish is always exact;
      // the start alone stays the start.
      const std::size_t j = x == 0.0 && length > 0.0 ? 0 : above - 1;
      b = point_at_distance(oth, oth_knots[j].distance_m);
      b.time_s = oth_knots[j].time_s;
      ref_time = ref_knots[j].time_s;
    } else {
      // ref_knots[above - 1] < x < ref_knots[above]: that sector has a length.
      const Knot& rs = ref_knots[above - 1];
      const Knot& re = ref_knots[above];
      const Knot& os = oth_knots[above - 1];
      const Knot& oe = oth_knots[above];
      const double f = (x - rs.distance_m) / (re.distance_m - rs.distance_m);
      b = point_at_distance(oth, between(os.distance_m, oe.distance_m, f));
    }
    out.distance_m.push_back(x);
    out.reference_time_s.push_back(ref_time);
    out.other_time_s.push_back(b.time_s);
    out.delta_s.push_back(b.time_s - ref_time);
    out.reference_speed_mps.push_back(a.speed_mps);
    out.other_speed_mps.push_back(b.speed_mps);
    out.reference_throttle.push_back(a.throttle);
    out.other_throttle.push_back(b.throttle);
  }
  return out;
}

}  // namespace skyvane
