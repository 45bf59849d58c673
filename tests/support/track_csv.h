// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording made in memory from the few cells a lap test cares about: the path
// flown, with speed and throttle; every other cell is 0.

#include <cmath>
#include <vector>

#include "analysis/skyvane_csv.h"

namespace skyvane::test {

struct TrackRow {
  double t = 0.0;  // SimTime
  double x = 0.0;
  double z = 0.0;
  double speed = 0.0;
  double throttle = 0.0;
  double y = 0.0;
};

inline SkyvaneCsv track_csv(const std::vector<TrackRow>& rows) {
  SkyvaneCsv csv;
  for (auto& column : csv.columns) column.assign(rows.size(), 0.0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    csv.columns[csv_column::SIM_TIME][r] = rows[r].t;
    csv.columns[csv_column::POS_X][r] = rows[r].x;
    csv.columns[csv_column::POS_Y][r] = rows[r].y;
    csv.columns[csv_column::POS_Z][r] = rows[r].z;
    csv.columns[csv_column::SPEED_MPS][r] = rows[r].speed;
    csv.columns[csv_column::INPUT_THROTTLE][r] = rows[r].throttle;
  }
  return csv;
}

}  // namespace skyvane::test
