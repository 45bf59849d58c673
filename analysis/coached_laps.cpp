// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/coached_laps.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace skyvane {
namespace {

// The fastest lap of sector `k`: the first lap of the table whose time there is the best.
const Lap* sector_best_lap(const LapTable& table, std::size_t k) {
  // A sector outside the table, or one with no best time, has no lap to give; the caller turns the
  // null into its "no theoretical best" message.
  if (k >= table.best_sectors.size() || !table.best_sectors[k]) return nullptr;
  for (const Lap& lap : table.laps) {
    // The match is exact, so the table's best must be a lap's own sector time, not a rounded copy.
    if (k < lap.sectors_s.size() && lap.sectors_s[k] == table.best_sectors[k]) return &lap;
  }
  return nullptr;
}

// Where sector `k` runs along comparison `c` (whose laps both passed its splits).
std::pair<std::size_t, std::size_t> sector_points(const LapComparison& c, std::size_t k) {
  // Gives indices of the first and last point, both included. The distance list must not be empty,
  // or `d.size() - 1` wraps round; the caller returns before that.
  const auto& d = c.distance_m;
  std::size_t from = 0, to = d.size() - 1;
  if (k > 0) {
    // The first point at or past the split: with points at 0, 10, 20 and 30 m, a split at 15 m
    // gives index 2.
    from =
        std::size_t(std::lower_bound(d.begin(), d.end(), *c.split_distance_m[k - 1]) - d.begin());
  }
  if (k < c.split_distance_m.size()) {
    to = std::size_t(std::lower_bound(d.begin(), d.end(), *c.split_distance_m[k]) - d.begin());
  }
  // A split beyond the last point makes lower_bound return the end, so both indices are held to
  // the last point.
  return {std::min(from, d.size() - 1), std::min(to, d.size() - 1)};
}

}  // namespace

CoachedLaps coached_laps(const LapSide& reference, const LapSide& other) {
  return coached_laps(compare_laps(*reference.csv, *reference.lap, *other.csv, *other.lap),
                      reference, other);
}

CoachedLaps coached_laps(LapComparison comparison, const LapSide& reference, const LapSide& other) {
  CoachedLaps out;
  out.comparison = std::move(comparison);
  // One lap is the reference throughout, so a single stretch from 0 with no offsets covers the
  // whole distance.
  out.reference.push_back({0.0, reference, 0.0, 0.0});
  out.other = other;
  return out;
}

std::variant<CoachedLaps, std::string> coached_against_theoretical(const SkyvaneCsv& csv,
                                                                   const LapTable& table,
                                                                   const Lap& other) {
  const std::size_t sectors = table.best_sectors.size();
  for (std::size_t k = 0; k < other.split_sim_times.size(); ++k) {
    if (!other.split_sim_times[k]) {
      return "lap " + lap_id_text(other.id) + " missed split S" + std::to_string(k + 1) +
             ": against the theoretical best every sector needs its time";
    }
  }
  CoachedLaps out;
  out.other = {&csv, &other};
  LapComparison& joined = out.comparison;
  joined.reference = {0, 0};
  joined.other = other.id;
  joined.split_distance_m.assign(other.split_sim_times.size(), std::nullopt);
  joined.reference_split_m.assign(other.split_sim_times.size(), std::nullopt);
  double distance = 0.0;  // where the sector starts along the joined reference
  double time = 0.0;      // the best sectors before it
  for (std::size_t k = 0; k < sectors; ++k) {
    const Lap* best = sector_best_lap(table, k);
    if (best == nullptr) {
      return "no lap has a time in S" + std::to_string(k + 1) + ", so there is no theoretical best";
    }
    // Whole laps are compared and the sector cut out afterwards, so `other` keeps its times since
    // its own start and only the reference's need shifting.
    const LapComparison c = compare_laps(csv, *best, csv, other);
    if (c.distance_m.empty()) return "lap " + lap_id_text(best->id) + " has no path to compare";
    const auto [from, to] = sector_points(c, k);
    const double d0 = c.distance_m[from];
    const double t0 = c.reference_time_s[from];
    // The offsets carry the lap's own figures onto the joined reference: if it entered the sector
    // at 20.0 s and the best sectors before sum to 19.5 s, the time offset is -0.5 s.
    out.reference.push_back({distance, {&csv, best}, time - t0, distance - d0});
    // The sector's first point is the last one of the sector before.
    for (std::size_t i = k == 0 ? from : from + 1; i <= to; ++i) {
      // With 18.0 s of best sectors behind it and a sector entered at 18.4 s, a point at 20.4 s on
      // that lap lands at 20.0 s.
      const double ref_time = time + (c.reference_time_s[i] - t0);
      joined.distance_m.push_back(distance + (c.distance_m[i] - d0));
      joined.reference_time_s.push_back(ref_time);
      joined.other_time_s.push_back(c.other_time_s[i]);
      joined.delta_s.push_back(c.other_time_s[i] - ref_time);
      joined.reference_speed_mps.push_back(c.reference_speed_mps[i]);
      joined.other_speed_mps.push_back(c.other_speed_mps[i]);
      joined.reference_throttle.push_back(c.reference_throttle[i]);
      joined.other_throttle.push_back(c.other_throttle[i]);
    }
    distance += c.distance_m[to] - d0;
    // The table's sector time is added, not the difference between the sector's end points, so
    // what lies between a split and its nearest point does not build up from sector to sector.
    time += *table.best_sectors[k];
    // The last sector ends at the finish, not at a split; its end point is set after the loop.
    if (k < joined.split_distance_m.size()) {
      joined.split_distance_m[k] = distance;
      joined.reference_split_m[k] = distance;
      // At the split the joined reference is exactly at the best sectors' sum.
      joined.reference_time_s.back() = time;
      joined.delta_s.back() = joined.other_time_s.back() - time;
    }
  }
  if (!joined.delta_s.empty()) {
    // At the finish the delta is the lap's time against the theoretical best itself.
    joined.reference_time_s.back() = time;
    joined.other_time_s.back() = other.time_s;
    joined.delta_s.back() = other.time_s - time;
  }
  return out;
}

const ReferenceStretch& reference_at(const CoachedLaps& laps, double d) {
  // Finds the first stretch starting after `d` and steps back one. With stretches from 0, 120 and
  // 260 m, 120 belongs to the second. A `d` before the first start gets the first stretch.
  // `laps.reference` must not be empty, and the result refers into `laps`.
  auto it = std::upper_bound(laps.reference.begin(), laps.reference.end(), d,
                             [](double v, const ReferenceStretch& s) { return v < s.from_m; });
  return it == laps.reference.begin() ? laps.reference.front() : *(it - 1);
}

}  // namespace skyvane
