// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of a plot box read along one lap, for the compared laps: the line's values on
// the lap's rows with their times since the lap's start, so that its value at any moment
// of the lap is that of the rows around it.

#include <vector>

#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"
#include "review/plots/channel_catalog.h"

namespace skyvane::review {

class LapLine {
 public:
  LapLine() = default;
  // `cells` divides the voltage per cell (lap_cells). It reads `csv` only while made.
  LapLine(const SkyvaneCsv& csv, const Lap& lap, const PlotLine& line, int cells);

  // The value `time_s` after the lap's start, scaled as the line is drawn: a row's own
  // at its time, between two rows on the straight between them; NaN where a row around
  // it has none or the lap's rows do not reach that moment.
  double value_at(double time_s) const;

 private:
  std::vector<double> times_;  // since the lap's start, rising; rows without one left out
  std::vector<double> values_;
};

// The cells the voltage per cell of `lap` is divided by: `chosen`, else as many as the
// full voltage of the flight the lap is in gives (read only then).
int lap_cells(const SkyvaneCsv& csv, const Lap& lap, int chosen);

}  // namespace skyvane::review
