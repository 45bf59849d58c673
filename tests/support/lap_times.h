// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of laps known only by their times: laps 1.1, 1.2, ... of one flight, with the
// fastest marked best, for tests of which lap is picked.

#include <vector>

#include "analysis/laps.h"

namespace skyvane::test {

inline LapTable laps_of_times(const std::vector<double>& times) {
  LapTable table;
  for (std::size_t i = 0; i < times.size(); ++i) {
    Lap lap;
    lap.id = {1, i + 1};
    lap.time_s = times[i];
    table.laps.push_back(lap);
    if (!table.best || lap.time_s < table.laps[*table.best].time_s) table.best = i;
  }
  return table;
}

}  // namespace skyvane::test
