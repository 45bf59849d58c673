// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace skyvane {
namespace {

// Checks the JSON text of a lap table and of a lap comparison against whole literal strings, so
// key order, spacing and the final newline all count. The inputs are filled in by hand through a
// small builder or field by field, with no lap finding involved.
Lap lap(LapId id, double start, double time, std::vector<std::optional<double>> sectors,
        std::optional<double> top, bool best) {
  Lap l;
  l.id = id;
  l.start_sim_time = start;
  l.time_s = time;
  l.sectors_s = std::move(sectors);
  l.top_speed_mps = top;
  l.best = best;
  return l;
}

TEST(LapJson, KeysOrderAndNulls) {
  LapTable table;
  table.laps.push_back(lap({1, 1}, 5, 39, {10, std::nullopt}, 30.5, false));
  table.laps.push_back(lap({2, 13}, 0.1, 27.25, {8, 19.25}, std::nullopt, true));
  // An index into the laps, not a lap number: entry 1 has the id {2, 13}, hence "2.13" in the
  // output.
  table.best = 1;
  table.best_sectors = {8, 19.25};
  table.theoretical_best_s = 27.25;
  EXPECT_EQ(laps_json(table),
            "{\n"
            "  \"laps\": [\n"
            "    {\"flight\": 1, \"lap\": 1, \"start_sim_time\": 5, \"time_s\": 39, "
            "\"sectors_s\": [10, null], \"top_speed_mps\": 30.5, \"best\": false},\n"
            "    {\"flight\": 2, \"lap\": 13, \"start_sim_time\": 0.1, \"time_s\": 27.25, "
            "\"sectors_s\": [8, 19.25], \"top_speed_mps\": null, \"best\": true}\n"
            "  ],\n"
            "  \"best_lap\": \"2.13\",\n"
            "  \"best_sectors\": [8, 19.25],\n"
            "  \"theoretical_best_s\": 27.25\n"
            "}\n");
}

TEST(LapJson, NoLaps) {
  LapTable table;
  // One empty entry for each sector: the array keeps its length and prints two nulls, while the
  // empty lap list prints as [].
  table.best_sectors = {std::nullopt, std::nullopt};
  EXPECT_EQ(laps_json(table),
            "{\n"
            "  \"laps\": [],\n"
            "  \"best_lap\": null,\n"
            "  \"best_sectors\": [null, null],\n"
            "  \"theoretical_best_s\": null\n"
            "}\n");
}

TEST(LapJson, Comparison) {
  LapComparison c;
  c.reference = {1, 2};
  c.other = {3, 1};
  c.distance_m = {0, 1, 2};
  // JSON has no NaN, so it must come out as null; a third needs its 16 digits to read back as the
  // same double.
  c.delta_s = {0, 1.0 / 3, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(compare_json(c),
            "{\n"
            "  \"reference\": \"1.2\",\n"
            "  \"other\": \"3.1\",\n"
            "  \"distance_m\": [0, 1, 2],\n"
            "  \"delta_s\": [0, 0.3333333333333333, null]\n"
            "}\n");
}

}  // namespace
}  // namespace skyvane
