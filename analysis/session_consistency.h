// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How evenly a session's laps were flown: the spread of the lap times, and of each
// sector's, so a pilot sees which sector to practise for consistency rather than speed.
// Which laps count is the caller's to say (the library's rule of valid laps).
//
// Pure computation: any thread may call it.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/laps.h"

namespace skyvane {

struct TimeSpread {
  std::size_t count = 0;
  std::optional<double> best_s;
  std::optional<double> worst_s;
  std::optional<double> spread_s;  // worst minus best
  std::optional<double> sd_s;      // the standard deviation, none with fewer than two
};

struct SessionConsistency {
  TimeSpread laps;
  std::vector<TimeSpread> sectors;  // one per sector, over the laps that have its time
  // The sectors with the smallest and the largest spread (from 0); none when no sector
  // has two times.
  std::optional<std::size_t> steadiest_sector;
  std::optional<std::size_t> loosest_sector;
};

// Over the laps of `table` for which `valid` (one per lap) is true; all of them when
// `valid` is empty.
SessionConsistency session_consistency(const LapTable& table, const std::vector<bool>& valid);

}  // namespace skyvane
