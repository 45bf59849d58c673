// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laps and lap comparisons as JSON for programs: keys always present and in the same
// order, numbers in their shortest form that reads back as the same double, null for
// a value that is none (or not finite). A lap is named by the text "F.L" (flight and
// lap, both from 1), the way the command line names it.
//
// laps_json:
//   {
//     "laps": [
//       {"flight": 1, "lap": 1, "start_sim_time": 5, "time_s": 39, "sectors_s": [10, null],
//        "top_speed_mps": 30, "best": false},
//       ...
//     ],
//     "best_lap": "1.2",            (null without laps)
//     "best_sectors": [8, 12],      (one per sector, null where no lap has a time)
//     "theoretical_best_s": 20      (null when a sector has no time anywhere)
//   }
//   each lap on a line of its own.
//
// compare_json:
//   {
//     "reference": "1.2",
//     "other": "2.1",
//     "distance_m": [0, 1, 2, ..., 164.2, 165, ..., 562.6],
//     "delta_s": [0, 0.01, ...]
//   }
//   distance_m along the reference lap: every whole metre, each split both laps passed
//   and the finish (lap_compare.h); delta_s the other lap's time behind at each.
//   Lap ids do not say which recording a lap is from: with --compare-with, "other" is
//   a lap of the other file.

#include <string>

#include "analysis/lap_compare.h"
#include "analysis/laps.h"

namespace skyvane {

std::string laps_json(const LapTable& table);

std::string compare_json(const LapComparison& comparison);

}  // namespace skyvane
