// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_findings.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace skyvane {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A lap's path, made once per lap.
struct Path {
  const Lap* lap = nullptr;
  std::vector<LapPoint> points;
};

// A deque: the paths handed out stay where they are as others are added.
const std::vector<LapPoint>& path_of(std::deque<Path>& paths, const LapSide& side) {
  for (const Path& p : paths) {
    if (p.lap == side.lap) return p.points;
  }
  paths.push_back({side.lap, lap_path(*side.csv, *side.lap)});
  return paths.back().points;
}

LapPoint at_time(const std::vector<LapPoint>& path, double t) {
  return point_at_distance(path, distance_at_time(path, t));
}

struct Span {
  std::size_t from = 0;
  std::size_t to = 0;  // inclusive
};

// Stretches where the delta grows faster than `threshold` per metre, each widened down
// the slopes either side while the delta still grows (by more than a twentieth of the
// stretch's steepest), so it holds all its loss and no more.
std::vector<Span> fast_growth(const std::vector<double>& d, const std::vector<double>& rate,
                              double threshold) {
  std::vector<Span> spans;
  const std::size_t n = rate.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!(rate[k] > threshold)) continue;
    std::size_t from = k, to = k;
    while (to + 1 < n && rate[to + 1] > threshold) ++to;
    k = to;
    double top = 0.0;
    for (std::size_t j = from; j <= to; ++j) top = std::max(top, rate[j]);
    const double floor = top / 20;
    while (from > 0 && rate[from - 1] > floor && rate[from - 1] <= rate[from]) --from;
    while (to + 1 < n && rate[to + 1] > floor && rate[to + 1] <= rate[to]) ++to;
    if (!spans.empty() && d[from] - d[spans.back().to] <= PLACE_MERGE_M) {
      spans.back().to = std::max(spans.back().to, to);
    } else {
      spans.push_back({from, to});
    }
  }
  return spans;
}

// The middle of the steepest part of the span: where the delta grew fastest.
std::size_t worst_point(const std::vector<double>& rate, const Span& s) {
  double top = rate[s.from];
  for (std::size_t k = s.from; k <= s.to; ++k) top = std::max(top, rate[k]);
  std::size_t first = s.to, last = s.from;
  for (std::size_t k = s.from; k <= s.to; ++k) {
    if (rate[k] >= top - std::abs(top) * 0.01) {
      first = std::min(first, k);
      last = std::max(last, k);
    }
  }
  return first + (last - first) / 2;
}

// Lowest and mean of the finite values of `v` over the span, NaN without one.
std::pair<double, double> lowest_and_mean(const std::vector<double>& v, const Span& s) {
  double lowest = NaN, sum = 0.0;
  std::size_t n = 0;
  for (std::size_t k = s.from; k <= s.to; ++k) {
    if (!std::isfinite(v[k])) continue;
    lowest = n == 0 ? v[k] : std::min(lowest, v[k]);
    sum += v[k];
    ++n;
  }
  return {lowest, n == 0 ? NaN : sum / double(n)};
}

StretchMeasures measure(const std::vector<double>& time, const std::vector<double>& speed,
                        const std::vector<double>& throttle, const Span& s, double path_m) {
  StretchMeasures m;
  m.path_m = path_m;
  std::tie(m.lowest_speed_mps, m.mean_speed_mps) = lowest_and_mean(speed, s);
  std::tie(m.lowest_throttle, m.mean_throttle) = lowest_and_mean(throttle, s);
  for (std::size_t k = s.from + 1; k <= s.to; ++k) {
    if (throttle[k] >= FULL_THROTTLE && throttle[k - 1] >= FULL_THROTTLE) {
      m.full_throttle_s += time[k] - time[k - 1];
    }
  }
  m.time_s = time[s.to] - time[s.from];
  return m;
}

// The sharpest fall of speed between the rows of `path` from `t0` to `t1`, when it is
// one no thrust makes; 0 without.
double crash_drop(const std::vector<LapPoint>& path, double t0, double t1) {
  double drop = 0.0;
  for (std::size_t k = 1; k < path.size(); ++k) {
    const LapPoint& a = path[k - 1];
    const LapPoint& b = path[k];
    if (b.time_s < t0 || a.time_s > t1 || !(b.time_s > a.time_s)) continue;
    const double fall = a.speed_mps - b.speed_mps;
    if (fall >= CRASH_DROP_MPS && fall / (b.time_s - a.time_s) >= CRASH_DECELERATION) {
      drop = std::max(drop, fall);
    }
  }
  return drop;
}

std::size_t sector_at(const std::vector<SectorDelta>& sectors, const std::vector<double>& starts,
                      double d) {
  std::size_t k = 0;
  while (k + 1 < sectors.size() && d >= starts[k + 1]) ++k;
  return k;
}

}  // namespace

LapFindings lap_findings(const CoachedLaps& laps) {
  const LapComparison& c = laps.comparison;
  LapFindings out;
  out.lap = c.other;
  const auto& d = c.distance_m;
  if (d.empty() || laps.reference.empty()) return out;
  out.length_m = d.back();
  out.delta_s = c.delta_s.back();
  out.sectors = sector_deltas(c);
  // The last sector takes what rounding left over, so the sectors add up to the delta.
  double before = 0.0;
  for (std::size_t k = 0; k + 1 < out.sectors.size(); ++k) before += out.sectors[k].seconds;
  out.sectors.back().seconds = out.delta_s - before;
  std::vector<double> starts{0.0};
  for (const auto& split : c.split_distance_m) {
    if (split) starts.push_back(*split);
  }

  const std::vector<double> rate = time_gain_rate(c);
  const double threshold = std::max(0.0, out.length_m > 0 ? out.delta_s / out.length_m : 0.0);
  std::deque<Path> paths;
  const auto& other_path = path_of(paths, laps.other);
  for (const Span& s : fast_growth(d, rate, threshold)) {
    const double lost = c.delta_s[s.to] - c.delta_s[s.from];
    if (d[s.to] - d[s.from] < PLACE_MIN_M || !(lost >= PLACE_MIN_S)) continue;
    LossPlace place;
    place.from_m = d[s.from];
    place.to_m = d[s.to];
    place.time_lost_s = lost;
    const std::size_t worst = worst_point(rate, s);
    place.distance_m = d[worst];
    place.sector = sector_at(out.sectors, starts, d[worst]);
    place.sector_from_m = starts[std::min(place.sector, starts.size() - 1)];

    const double other_from = distance_at_time(other_path, c.other_time_s[s.from]);
    const double other_to = distance_at_time(other_path, c.other_time_s[s.to]);
    PlaceReasons& r = place.reasons;
    r.reference = measure(c.reference_time_s, c.reference_speed_mps, c.reference_throttle, s,
                          d[s.to] - d[s.from]);
    r.other =
        measure(c.other_time_s, c.other_speed_mps, c.other_throttle, s, other_to - other_from);
    r.wider_m = r.other.path_m - r.reference.path_m;
    r.lift = r.other.lowest_throttle < r.reference.lowest_throttle - LIFT_MARGIN;
    r.speed_drop_mps = crash_drop(other_path, c.other_time_s[s.from], c.other_time_s[s.to]);
    r.crash = r.speed_drop_mps > 0.0;

    // Both lines' places, the reference's read from the lap that flew that stretch.
    double height = 0.0;
    std::size_t heights = 0;
    for (std::size_t k = s.from; k <= s.to; ++k) {
      const ReferenceStretch& ref = reference_at(laps, d[k]);
      const LapPoint a =
          at_time(path_of(paths, ref.lap), c.reference_time_s[k] - ref.time_offset_s);
      const LapPoint b = at_time(other_path, c.other_time_s[k]);
      if (std::isfinite(b.y_m - a.y_m)) {
        height += b.y_m - a.y_m;
        ++heights;
      }
      if (k == worst) {
        place.x_m = b.x_m;
        place.z_m = b.z_m;
        place.reference_x_m = a.x_m;
        place.reference_z_m = a.z_m;
        r.apart_m = std::hypot(b.x_m - a.x_m, b.z_m - a.z_m);
      }
    }
    r.height_m = heights == 0 ? NaN : height / double(heights);
    out.places.push_back(place);
  }
  std::stable_sort(
      out.places.begin(), out.places.end(),
      [](const LossPlace& a, const LossPlace& b) { return a.time_lost_s > b.time_lost_s; });
  if (out.places.size() > MAX_PLACES) out.places.resize(MAX_PLACES);
  for (std::size_t k = 0; k < out.places.size(); ++k) out.places[k].rank = k + 1;
  return out;
}

}  // namespace skyvane
