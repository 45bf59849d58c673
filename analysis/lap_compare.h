// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps side by side by the distance flown since the start/finish line, so that
// the same corner lines up in both whatever the time it was reached.
//
// A lap's path starts at its start/finish crossing, runs through its rows and ends at
// its next crossing, the two crossing points placed on their steps at the crossing's
// fraction (in 3D: height counts for distance). The distance is the sum of the
// straight 3D steps; a row without finite PosX, PosY, PosZ or SimTime is passed over
// (the step joins the rows either side). Values between points are interpolated
// linearly; where the path stands still, a distance takes its first moment.

#include <cstddef>
#include <vector>

#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// One point of a lap's path.
struct LapPoint {
  double distance_m = 0.0;  // since the start crossing
  double time_s = 0.0;      // since the start crossing
  double speed_mps = 0.0;   // Speed_mps, NaN where the row has none
  double throttle = 0.0;    // InputThrottle, likewise
};

std::vector<LapPoint> lap_path(const SkyvaneCsv& csv, const Lap& lap);

struct LapComparison {
  LapId reference;
  LapId other;
  // 0, 1, 2, ... metres, up to the shorter lap's length; the other columns have one
  // value for each.
  std::vector<double> distance_m;
  std::vector<double> reference_time_s;
  std::vector<double> other_time_s;
  std::vector<double> delta_s;  // other minus reference: above 0, the other lap is behind
  std::vector<double> reference_speed_mps;
  std::vector<double> other_speed_mps;
  std::vector<double> reference_throttle;
  std::vector<double> other_throttle;
};

LapComparison compare_laps(const SkyvaneCsv& csv, const Lap& reference, const Lap& other);

}  // namespace skyvane
