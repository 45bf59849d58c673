// SPDX-License-Identifier: GPL-3.0-or-later
// A plot line read along one lap for the compared laps: each row's own value at its time,
// the straight between two rows, and nothing where the rows say nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "review/plots/channel_catalog.h"
#include "review/plots/lap_line.h"
#include "tests/support/track_csv.h"

namespace skyvane::review {
namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// Rows at 0, 1, 2, 2 again (a datagram seen twice, with another speed), 3, 4 (no speed) and
// 5 s; the lap starts half-way into the step to the second row and ends half-way into the
// step to the sixth, so its rows, with one either side, run from 0 s to 4 s.
SkyvaneCsv rows() {
  SkyvaneCsv csv = test::track_csv({{0, 0, 0, 10, 0.1},
                                    {1, 1, 0, 20, 0.2},
                                    {2, 2, 0, 30, 0.3},
                                    {2, 2, 0, 99, 0.9},
                                    {3, 3, 0, 40, 0.4},
                                    {4, 4, 0, NONE, 0.5},
                                    {5, 5, 0, 60, 0.6}});
  for (std::size_t r = 0; r < csv.rows(); ++r) {
    csv.columns[csv_column::BATTERY_VOLTAGE][r] = 16.8 - 0.4 * double(r);
  }
  return csv;
}

Lap lap() {
  Lap lap;
  lap.id = {1, 1};
  lap.start = {1, 0.5};
  lap.end = {5, 0.5};
  lap.start_sim_time = 0.5;
  lap.time_s = 3.0;
  return lap;
}

const PlotLine& line_of(const char* box) {
  return find_plot_box(QString::fromLatin1(box))->lines[0];
}

TEST(LapLine, ARowsOwnValueAtItsTimeAndTheStraightBetweenRows) {
  const SkyvaneCsv csv = rows();
  const LapLine speed(csv, lap(), line_of("speed"), 0);
  const LapLine throttle(csv, lap(), line_of("column:InputThrottle"), 0);
  const LapLine cell(csv, lap(), line_of("cell_voltage"), 4);
  struct Case {
    const char* name;
    double into;  // seconds after the lap's start at 0.5 s
    double speed, throttle, cell;
  } cases[] = {
      {"the row before the lap's start", -0.5, 10, 10, 16.8 / 4},
      {"the lap's first row", 0.5, 20, 20, 16.4 / 4},
      {"half-way between two rows", 1.0, 25, 25, (16.4 + 16.0) / 8},
      {"a time seen twice: its first row", 1.5, 30, 30, 16.0 / 4},
      {"between a row and one without a speed", 3.0, NONE, 45, (15.2 + 14.8) / 8},
      {"before the rows read", -1.0, NONE, NONE, NONE},
      {"past the rows read", 4.0, NONE, NONE, NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [shown, wanted] : {std::pair(speed.value_at(c.into), c.speed),
                                        std::pair(throttle.value_at(c.into), c.throttle),
                                        std::pair(cell.value_at(c.into), c.cell)}) {
      if (std::isnan(wanted)) {
        EXPECT_TRUE(std::isnan(shown)) << shown;
      } else {
        EXPECT_NEAR(shown, wanted, 1e-9);
      }
    }
  }
}

// No count chosen, the voltage per cell divides by the cells the flight's full pack gives.
TEST(LapLine, TheCellsChosenElseThoseOfTheFlightsFullPack) {
  const SkyvaneCsv csv = rows();
  EXPECT_EQ(lap_cells(csv, lap(), 3), 3);
  EXPECT_EQ(lap_cells(csv, lap(), 0), 4) << "16.8 V at rest";
}

}  // namespace
}  // namespace skyvane::review
