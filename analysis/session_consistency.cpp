// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/session_consistency.h"

#include <algorithm>
#include <cmath>

namespace skyvane {
namespace {

// No times leave every optional unset; a single time has a spread of 0 but no deviation.
TimeSpread spread_of(const std::vector<double>& times) {
  TimeSpread out;
  out.count = times.size();
  if (times.empty()) return out;
  const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
  out.best_s = *lo;
  out.worst_s = *hi;
  out.spread_s = *hi - *lo;
  if (times.size() >= 2) {
    double mean = 0.0;
    for (const double t : times) mean += t;
    mean /= double(times.size());
    double sum = 0.0;
    for (const double t : times) sum += (t - mean) * (t - mean);
    // Divides by one less than the count: 60, 62 and 64 s have mean 62 and squares summing to 8,
    // so the result is sqrt(8 / 2) = 2 s.
    out.sd_s = std::sqrt(sum / double(times.size() - 1));
  }
  return out;
}

}  // namespace

SessionConsistency session_consistency(const LapTable& table, const std::vector<bool>& valid) {
  SessionConsistency out;
  std::vector<double> laps;
  std::vector<std::vector<double>> sectors(table.best_sectors.size());
  for (std::size_t k = 0; k < table.laps.size(); ++k) {
    // Laps past the end of a non-empty `valid` are left out.
    if (!valid.empty() && (k >= valid.size() || !valid[k])) continue;
    const Lap& lap = table.laps[k];
    laps.push_back(lap.time_s);
    for (std::size_t s = 0; s < lap.sectors_s.size() && s < sectors.size(); ++s) {
      // A lap with a missed split still counts in the lap times, so a sector's count can be lower.
      if (lap.sectors_s[s]) sectors[s].push_back(*lap.sectors_s[s]);
    }
  }
  out.laps = spread_of(laps);
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    out.sectors.push_back(spread_of(sectors[s]));
    // A lone time has spread 0 and would win as steadiest without having shown any consistency.
    if (sectors[s].size() < 2) continue;
    const double spread = *out.sectors.back().spread_s;
    // Strict comparisons keep the earlier sector on a tie.
    if (!out.steadiest_sector || spread < *out.sectors[*out.steadiest_sector].spread_s) {
      out.steadiest_sector = s;
    }
    if (!out.loosest_sector || spread > *out.sectors[*out.loosest_sector].spread_s) {
      out.loosest_sector = s;
    }
  }
  return out;
}

}  // namespace skyvane
