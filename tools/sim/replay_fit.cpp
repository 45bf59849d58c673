// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/replay_fit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "telemetry/flight_tracker.h"
#include "tools/sim/float_box.h"

namespace skyvane::sim {
namespace {

constexpr int DECIMALS = 4;
constexpr double HALF_UNIT = 0.5e-4;  // half the last printed digit

double read_text(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A recorded cell of the listener's: where a computed value must land to print as it.
class Target {
 public:
  explicit Target(double recorded)
      : text_(cell_text(recorded, DECIMALS)), value_(read_text(text_)) {}
  bool finite() const { return std::isfinite(value_); }
  double value() const { return value_; }
  // 0 when `x` prints as the cell, else whether it prints lower (-1) or higher (+1).
  int compare(double x) const {
    const std::string t = cell_text(x, DECIMALS);
    if (t == text_) return 0;
    return read_text(t) < value_ ? -1 : 1;
  }

 private:
  std::string text_;
  double value_;
};

bool same_cells(const Vec3& a, const Vec3& b) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (cell_text(a[i], DECIMALS) != cell_text(b[i], DECIMALS)) return false;
  }
  return true;
}

bool all_finite(const Vec3& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Three components that may each move within their box. alpha 0 is the values as
// read; towards +1 each moves away from `origin` to the far edge of its box, towards
// -1 towards the origin, as far as its box allows and never past it.
struct Group {
  std::array<FloatBox, 3> box;
  Vec3 origin{};

  Group(const Vec3& values, const Vec3& from) : origin(from) {
    for (std::size_t i = 0; i < 3; ++i) {
      box[i] = float_box(static_cast<float>(values[i]), DECIMALS);
    }
  }

  Vec3 at(double alpha) const {
    Vec3 out{};
    for (std::size_t i = 0; i < 3; ++i) {
      const double lo = box[i].lo, mid = box[i].mid, hi = box[i].hi;
      // Away from the origin; from a value right on it (a cell of zero, say) towards
      // the wider side.
      const bool up = mid != origin[i] ? mid > origin[i] : hi - mid >= mid - lo;
      const double away = up ? hi : lo;
      const double toward = std::clamp(origin[i], lo, hi);
      const double x = alpha >= 0.0 ? mid + alpha * (away - mid) : mid - alpha * (toward - mid);
      float f = static_cast<float>(std::clamp(x, lo, hi));
      if (f == 0.0F) {
        f = std::copysign(0.0F, box[i].mid);  // -0.0000 and 0.0000 are different cells
      }
      out[i] = f;
    }
    return out;
  }
};

// Moves one component alone over its box, by bisection on its floats, until
// `classify` says 0. The others stay as in `v`.
template <typename Classify>
std::optional<Vec3> fit_one(const Group& group, Vec3 v, std::size_t i, Classify classify) {
  auto with = [&](std::uint32_t key) {
    Vec3 t = v;
    t[i] = float_from_key(key);
    return t;
  };
  std::uint32_t a = float_key(group.box[i].lo), b = float_key(group.box[i].hi);
  const int at_a = classify(with(a)), at_b = classify(with(b));
  if (at_a == 0) return with(a);
  if (at_b == 0) return with(b);
  if (at_a == at_b) return std::nullopt;
  while (b - a > 1) {
    const std::uint32_t m = a + (b - a) / 2;
    const int c = classify(with(m));
    if (c == 0) return with(m);
    (c == at_a ? a : b) = m;
  }
  return std::nullopt;
}

// Finds values within the group's boxes for which `classify` (-1 too low, 0 right,
// +1 too high; rising with alpha) says 0. First all components together along
// alpha, by bisection; where a step of the coarsest component jumps over the
// wanted cell, one component at a time from the nearest miss. Nothing when none
// gets there.
template <typename Classify>
std::optional<Vec3> fit_group(const Group& group, Classify classify) {
  const Vec3 plain = group.at(0.0);
  const int at_zero = classify(plain);
  if (at_zero == 0) return plain;
  const double toward = at_zero < 0 ? 1.0 : -1.0;
  const Vec3 edge = group.at(toward);
  const int at_edge = classify(edge);
  if (at_edge == 0) return edge;
  if (at_edge == at_zero) return std::nullopt;
  double a = 0.0, b = toward;
  for (int i = 0; i < 60; ++i) {
    const double m = 0.5 * (a + b);
    const Vec3 v = group.at(m);
    const int c = classify(v);
    if (c == 0) return v;
    (c == at_zero ? a : b) = m;
  }
  for (const Vec3& near : {group.at(a), group.at(b)}) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (auto v = fit_one(group, near, i, classify)) return v;
    }
  }
  return std::nullopt;
}

// A flight's rows: from a row where the listener takes a start point to the next.
std::size_t flight_end(const std::vector<ReplayRow>& rows, std::size_t first) {
  double prev = rows[first].sample.time;
  std::size_t k = first + 1;
  for (; k < rows.size(); ++k) {
    if (starts_new_flight(prev, rows[k].sample.time)) break;
    prev = rows[k].sample.time;
  }
  return k;
}

// What a later row of a flight asks of its start point: its position's cells (as
// the boxes of floats that print as them) and its recorded distance.
struct DistanceWanted {
  Vec3 at, lo, hi;
  double want;
};

// How far the start must move along the line to the row, nearer to it when
// positive, so that some position within the row's cells lies at the wanted
// distance give or take `half_width` (less what `slack` may move the start later);
// 0 when one already does.
double shift_needed(const DistanceWanted& w, const Vec3& s, double half_width, const Vec3& slack,
                    Vec3& unit_dir) {
  const Vec3 d{w.at[0] - s[0], w.at[1] - s[1], w.at[2] - s[2]};
  const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (r < 1e-6) return 0.0;
  double nearest = 0.0, farthest = 0.0;  // squared distances from s to the row's box
  for (std::size_t i = 0; i < 3; ++i) {
    unit_dir[i] = d[i] / r;
    half_width -= std::abs(unit_dir[i]) * slack[i];
    const double near = std::clamp(s[i], w.lo[i], w.hi[i]) - s[i];
    const double far = std::max(std::abs(w.lo[i] - s[i]), std::abs(w.hi[i] - s[i]));
    nearest += near * near;
    farthest += far * far;
  }
  nearest = std::sqrt(nearest);
  farthest = std::sqrt(farthest);
  if (nearest > w.want + half_width) return nearest - (w.want + half_width);
  if (farthest < w.want - half_width) return farthest - (w.want - half_width);
  return 0.0;
}

// The start point: a position that prints as the flight's first row and from which
// every later recorded distance can be reached within its row's position cells. The
// game's own start float is such a point; alternating projections onto each row's
// condition (a slab, to first order) find one like it, and of the floats around
// that the one that leaves the fewest rows out of reach is taken.
Vec3 choose_start(const std::vector<ReplayRow>& rows, std::size_t first, std::size_t end) {
  const Vec3 start_cells = rows[first].start_pos;
  const Group start(rows[first].sample.position, Vec3{});

  std::vector<DistanceWanted> wanted;
  for (std::size_t k = first + 1; k < end; ++k) {
    const ReplayRow& r = rows[k];
    const Target d(r.distance);
    if (!d.finite() || !all_finite(r.sample.position) || !same_cells(r.start_pos, start_cells)) {
      continue;
    }
    const Group cells(r.sample.position, Vec3{});
    DistanceWanted w{r.sample.position, {}, {}, d.value()};
    for (std::size_t i = 0; i < 3; ++i) {
      w.lo[i] = cells.box[i].lo;
      w.hi[i] = cells.box[i].hi;
    }
    wanted.push_back(w);
  }

  Vec3 s{start.box[0].mid, start.box[1].mid, start.box[2].mid};
  Vec3 u{};
  // Aim inside each row's cell by what rounding the start to a float may move it.
  Vec3 rounding{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float f = start.box[i].mid;
    rounding[i] = 0.5 * std::abs(static_cast<double>(std::nextafter(f, 2.0F * f + 1.0F) - f));
  }
  const Vec3 none{};
  for (int pass = 0; pass < 200; ++pass) {
    bool moved = false;
    for (const DistanceWanted& w : wanted) {
      const double shift = shift_needed(w, s, 0.999 * HALF_UNIT, rounding, u);
      if (shift == 0.0) continue;
      moved = true;
      for (std::size_t i = 0; i < 3; ++i) {
        s[i] = std::clamp(s[i] + shift * u[i], static_cast<double>(start.box[i].lo),
                          static_cast<double>(start.box[i].hi));
      }
    }
    if (!moved) break;
  }

  auto out_of_reach = [&](const Vec3& c) {
    std::size_t n = 0;
    for (const DistanceWanted& w : wanted)
      n += shift_needed(w, c, 0.999 * HALF_UNIT, none, u) != 0.0;
    return n;
  };
  std::array<std::array<double, 3>, 3> near{};  // each component: its float and both neighbours
  for (std::size_t i = 0; i < 3; ++i) {
    const auto k = static_cast<std::int64_t>(float_key(static_cast<float>(s[i])));
    for (std::int64_t j = -1; j <= 1; ++j) {
      const float f = float_from_key(static_cast<std::uint32_t>(k + j));
      near[i][static_cast<std::size_t>(j + 1)] =
          std::clamp(static_cast<double>(f), static_cast<double>(start.box[i].lo),
                     static_cast<double>(start.box[i].hi));
    }
  }
  Vec3 best{near[0][1], near[1][1], near[2][1]};
  std::size_t best_count = out_of_reach(best);
  for (std::size_t a = 0; a < 3 && best_count > 0; ++a) {
    for (std::size_t b = 0; b < 3; ++b) {
      for (std::size_t c = 0; c < 3; ++c) {
        const Vec3 candidate{near[0][a], near[1][b], near[2][c]};
        const std::size_t count = out_of_reach(candidate);
        if (count < best_count) {
          best = candidate;
          best_count = count;
        }
      }
    }
  }
  return best;
}

bool listener_cells_match(const TelemetryUpdate& u, const ReplayRow& r) {
  return same_cells(u.start_pos, r.start_pos) &&
         cell_text(u.distance, DECIMALS) == cell_text(r.distance, DECIMALS) &&
         cell_text(u.speed_mps, DECIMALS) == cell_text(r.speed_mps, DECIMALS) &&
         cell_text(u.speed_kmh, DECIMALS) == cell_text(r.speed_kmh, DECIMALS);
}

}  // namespace

ReplayFit fit_replay(const std::vector<ReplayRow>& rows) {
  ReplayFit fit;
  fit.samples.reserve(rows.size());
  FlightTracker tracker;  // the listener's own arithmetic, fed what is sent
  bool distances_fit = false;
  Vec3 flight_start_cells{};

  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ReplayRow& row = rows[k];
    TelemetrySample sample = row.sample;

    const bool new_start = starts_new_flight(
        tracker.start_pos() ? std::optional<double>(tracker.prev_time()) : std::nullopt,
        sample.time);
    if (new_start) {
      flight_start_cells = row.start_pos;
      // Only where the recording holds the row the listener took its start from.
      distances_fit = all_finite(sample.position) && same_cells(row.start_pos, sample.position);
      if (distances_fit) {
        sample.position = choose_start(rows, k, flight_end(rows, k));
      }
    } else if (distances_fit && same_cells(row.start_pos, flight_start_cells)) {
      const Target want(row.distance);
      if (want.finite() && all_finite(sample.position)) {
        const Group group(sample.position, *tracker.start_pos());
        auto distance_of = [&](const Vec3& p) {
          FlightTracker probe = tracker;
          TelemetrySample trial = sample;
          trial.position = p;
          return want.compare(probe.track(trial).distance);
        };
        if (auto p = fit_group(group, distance_of)) sample.position = *p;
      }
    }

    const Target mps(row.speed_mps);
    const Target kmh(row.speed_kmh);
    if (mps.finite() && kmh.finite() && all_finite(sample.velocity)) {
      const Group group(sample.velocity, Vec3{});
      auto speed_of = [&](const Vec3& v) {
        TelemetrySample trial = sample;
        trial.velocity = v;
        const TelemetryUpdate u = FlightTracker{}.track(trial);
        const int by_mps = mps.compare(u.speed_mps);
        return by_mps != 0 ? by_mps : kmh.compare(u.speed_kmh);
      };
      if (auto v = fit_group(group, speed_of)) sample.velocity = *v;
    }

    if (!listener_cells_match(tracker.track(sample), row)) {
      ++fit.rows_off;
    }
    fit.samples.push_back(sample);
  }
  return fit;
}

}  // namespace skyvane::sim
