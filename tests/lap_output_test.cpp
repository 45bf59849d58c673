// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace skyvane {
namespace {

using Cells = std::vector<std::string>;

Lap lap(LapId id, double time, std::vector<std::optional<double>> sectors,
        std::optional<double> top, bool best) {
  Lap l;
  l.id = id;
  l.time_s = time;
  l.sectors_s = std::move(sectors);
  l.top_speed_mps = top;
  l.best = best;
  return l;
}

// The window's list: the lap by its name, the gap to the best lap where --laps has a
// "best" column, the figures in the same digits.
TEST(LapList, TitlesAndCells) {
  LapTable table;
  table.laps.push_back(lap({1, 1}, 20.963, {10.5, std::nullopt}, 30.456, false));
  table.laps.push_back(lap({2, 13}, 19.668, {9.25, 10.418}, std::nullopt, true));
  table.best = 1;
  EXPECT_EQ(lap_list_titles(2), (Cells{"lap", "time s", "gap s", "S1 s", "S2 s", "top m/s"}));
  EXPECT_EQ(lap_list_cells(table, table.laps[0]),
            (Cells{"1.1", "20.963", "+1.295", "10.500", "-", "30.46"}));
  EXPECT_EQ(lap_list_cells(table, table.laps[1]),
            (Cells{"2.13", "19.668", "best", "9.250", "10.418", "-"}));
}

}  // namespace
}  // namespace skyvane
