// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/lap_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/derived_channels.h"
#include "analysis/flight_split.h"
#include "recording/csv_format.h"

namespace skyvane::review {

// Copies one plot line over a lap into two parallel arrays, times since the lap's start and scaled
// values, which value_at searches without going back to the recording. The times must rise
// strictly: its binary search and its division by the step between two rows depend on that.
// lap_cells finds a cell count for the derived values.
LapLine::LapLine(const SkyvaneCsv& csv, const Lap& lap, const PlotLine& line, int cells) {
  // A row either side of the lap: its crossings lie on the steps into its first row and
  // out of its last one.
  const std::size_t rows = csv.rows();
  const FlightRows around{lap.start.row > 0 ? lap.start.row - 1 : 0,
                          std::min(rows, lap.end.row + 1)};
  if (around.first >= around.end) return;
  std::vector<double> derived;
  if (line.derived) derived = derive_channel(csv, around, *line.derived, cells);
  times_.reserve(around.size());
  values_.reserve(around.size());
  for (std::size_t r = around.first; r < around.end; ++r) {
    const double t = csv.cell(r, csv_column::SIM_TIME);
    // A repeated or broken time gives no moment of its own.
    if (!std::isfinite(t) || (!times_.empty() && t - lap.start_sim_time <= times_.back())) {
      continue;
    }
    times_.push_back(t - lap.start_sim_time);
    // The derived values start at around.first, hence the offset. A NaN is stored with its time,
    // so value_at gives NaN beside it instead of bridging the gap.
    const double v = line.derived ? derived[r - around.first] : csv.cell(r, line.column);
    values_.push_back(v * line.scale);
  }
}

double LapLine::value_at(double time_s) const {
  constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
  const auto it = std::lower_bound(times_.begin(), times_.end(), time_s);
  if (it == times_.end()) return NONE;
  const std::size_t i = std::size_t(it - times_.begin());
  // An exact hit needs no row before it, and a NaN there cannot spoil it.
  if (*it == time_s) return values_[i];
  if (i == 0) return NONE;
  // Rows at 1.0 s and 1.5 s with values 10 and 20 give f = 0.4 and 14 at 1.2 s.
  const double f = (time_s - times_[i - 1]) / (times_[i] - times_[i - 1]);
  return values_[i - 1] + f * (values_[i] - values_[i - 1]);
}

int lap_cells(const SkyvaneCsv& csv, const Lap& lap, int chosen) {
  if (chosen != 0) return chosen;
  for (const FlightRows& flight : split_flights(csv)) {
    if (lap.start.row >= flight.first && lap.start.row < flight.end) {
      return estimate_cell_count(highest_voltage(csv, flight));
    }
  }
  return MIN_CELLS;
}

}  // namespace skyvane::review
