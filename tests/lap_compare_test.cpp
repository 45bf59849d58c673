// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

using test::TrackRow;

// A point `s` metres along the square of 100 m, anticlockwise from (0, 0).
TrackRow on_square(double s) {
  s = std::fmod(s, 400.0);
  if (s < 100) return {0, s, 0};
  if (s < 200) return {0, 100, s - 100};
  if (s < 300) return {0, 300 - s, 100};
  return {0, 0, 400 - s};
}

const GateSet START_ONLY{{55, -5, 55, 5}, {}};

// Two flights over the same rows, one 10 m apart every second, the second flown 1.25
// times slower and starting at another time: at every distance the second lap is
// behind by a quarter of the first's time there, 0.025 s a metre.
SkyvaneCsv two_flights() {
  std::vector<TrackRow> rows;
  for (int flight = 0; flight < 2; ++flight) {
    const double begin = flight == 0 ? 0.0 : 2.0;
    const double stretch = flight == 0 ? 1.0 : 1.25;
    for (int k = 0; k <= 46; ++k) {
      TrackRow r = on_square(10.0 * k);
      r.t = begin + stretch * k;
      r.speed = k / stretch;
      r.throttle = 0.5 * stretch;
      rows.push_back(r);
    }
  }
  return test::track_csv(rows);
}

TEST(LapCompare, SlowerLapFallsBehindLinearly) {
  const SkyvaneCsv csv = two_flights();
  const LapTable table = find_laps(csv, START_ONLY);
  const Lap* reference = find_lap(table, {1, 1});
  const Lap* slower = find_lap(table, {2, 1});
  ASSERT_TRUE(reference && slower);
  EXPECT_EQ(reference->time_s, 40.0);
  EXPECT_EQ(slower->time_s, 50.0);

  const LapComparison c = compare_laps(csv, *reference, csv, *slower);
  EXPECT_EQ(c.reference, (LapId{1, 1}));
  EXPECT_EQ(c.other, (LapId{2, 1}));
  // The path from x = 55 round to x = 55: the rows sit on the corners, so 400 m.
  ASSERT_EQ(c.distance_m.size(), 401U);
  for (std::size_t d = 0; d <= 400; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(c.distance_m[d], static_cast<double>(d));
    EXPECT_NEAR(c.reference_time_s[d], 0.1 * d, 1e-9);
    EXPECT_NEAR(c.other_time_s[d], 0.125 * d, 1e-9);
    EXPECT_NEAR(c.delta_s[d], 0.025 * d, 1e-9);
    // Speed rises by one a row (10 m) in the reference, 0.8 in the slower lap.
    EXPECT_NEAR(c.reference_speed_mps[d], (55.0 + d) / 10.0, 1e-9);
    EXPECT_NEAR(c.other_speed_mps[d], (55.0 + d) / 12.5, 1e-9);
    EXPECT_EQ(c.reference_throttle[d], 0.5);
    EXPECT_EQ(c.other_throttle[d], 0.625);
  }
}

TEST(LapCompare, TheGridRunsOverTheWholeReferenceLapToItsExactEnd) {
  // The second flight cuts the course short, a path of 241.42 m against 400 m. Either
  // lap as the reference, the grid covers all of it, whole metres and then its end.
  std::vector<TrackRow> rows = {
      {0, 0, 0}, {10, 100, 0}, {20, 100, 100}, {30, 0, 100}, {40, 0, 0},   {50, 100, 0},
      {1, 0, 0}, {11, 100, 0}, {21, 50, 50},   {31, 0, 0},   {41, 100, 0},
  };
  const SkyvaneCsv csv = test::track_csv(rows);
  const LapTable table = find_laps(csv, START_ONLY);
  ASSERT_EQ(table.laps.size(), 2U);
  const double short_length = 45 + 2 * std::hypot(50.0, 50.0) + 55;
  EXPECT_NEAR(lap_path(csv, table.laps[1]).back().distance_m, short_length, 1e-9);
  struct Case {
    const char* name;
    const Lap& reference;
    const Lap& other;
    double length;
    std::size_t points;
  } cases[] = {
      {"the long lap as the reference", table.laps[0], table.laps[1], 400.0, 401},
      {"the short lap as the reference", table.laps[1], table.laps[0], short_length,
       static_cast<std::size_t>(std::floor(short_length)) + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LapComparison lc = compare_laps(csv, c.reference, csv, c.other);
    ASSERT_EQ(lc.distance_m.size(), c.points);
    EXPECT_NEAR(lc.distance_m.back(), c.length, 1e-9);
    EXPECT_EQ(lc.distance_m[c.points - 2], static_cast<double>(c.points - 2));
    EXPECT_EQ(lc.delta_s.size(), lc.distance_m.size());
    EXPECT_EQ(lc.other_throttle.size(), lc.distance_m.size());
    EXPECT_NEAR(lc.delta_s.back(), c.other.time_s - c.reference.time_s, 1e-9);
    EXPECT_NEAR(lc.other_time_s.back(), c.other.time_s, 1e-9);
    EXPECT_EQ(lc.delta_s.front(), 0.0);
  }
}

// A point `s` metres along the rectangle [0, width] x [0, 100], anticlockwise from (0, 0).
TrackRow on_rectangle(double width, double s) {
  s = std::fmod(s, 2 * width + 200);
  if (s < width) return {0, s, 0};
  if (s < width + 100) return {0, width, s - width};
  if (s < 2 * width + 100) return {0, 2 * width + 100 - s, 100};
  return {0, 0, 2 * width + 200 - s};
}

// The start/finish across the bottom edge at x = 55, the split across the top edge at
// x = 45: every crossing half-way along a step of 10 m.
const GateSet WITH_SPLIT{{55, -5, 55, 5}, {{45, 95, 45, 105}}};

// Flight 1 flies the square of 100 m at 10 m/s: its lap is 400 m in 40 s, 200 m to the
// split in 20 s. Flight 2 flies wide on the right, a rectangle 110 m across, at 8 m/s:
// 420 m in 52.5 s, 220 m to the split in 27.5 s and the same 200 m after it. A row
// every 10 m, a lap and a bit each.
std::vector<TrackRow> lap_and_a_bit(double width) {
  const double pace = width == 100.0 ? 10.0 : 8.0;
  std::vector<TrackRow> rows;
  for (double s = 0; s <= 2 * width + 200 + 60; s += 10) {
    TrackRow r = on_rectangle(width, s);
    r.t = s / pace;
    r.speed = pace;
    r.throttle = pace / 20;
    rows.push_back(r);
  }
  return rows;
}

std::vector<TrackRow> wide_and_square_rows() {
  std::vector<TrackRow> rows = lap_and_a_bit(100.0);
  const auto wide = lap_and_a_bit(110.0);  // its clock starts again: a flight of its own
  rows.insert(rows.end(), wide.begin(), wide.end());
  return rows;
}

// Where the wide lap is at each distance of the square one: its first sector 1.1 times
// as long, its second as long, so 1.1 m of it to the square's metre up to the split,
// then metre for metre.
double wide_lap_time(double x) { return x <= 200 ? 1.1 * x / 8 : 27.5 + (x - 200) / 8; }

TEST(LapCompare, LapsOfDifferentLengthsLineUpAtTheSplitAndTheFinish) {
  const SkyvaneCsv csv = test::track_csv(wide_and_square_rows());
  const LapTable table = find_laps(csv, WITH_SPLIT);
  const Lap* square = find_lap(table, {1, 1});
  const Lap* wide = find_lap(table, {2, 1});
  ASSERT_TRUE(square && wide);
  ASSERT_DOUBLE_EQ(square->time_s, 40.0);
  ASSERT_DOUBLE_EQ(wide->time_s, 52.5);
  ASSERT_DOUBLE_EQ(*square->sectors_s[0], 20.0);
  ASSERT_DOUBLE_EQ(*wide->sectors_s[0], 27.5);

  const LapComparison c = compare_laps(csv, *square, csv, *wide);
  ASSERT_EQ(c.split_distance_m.size(), 1U);
  ASSERT_TRUE(c.split_distance_m[0].has_value());
  EXPECT_NEAR(*c.split_distance_m[0], 200.0, 1e-9);
  ASSERT_EQ(c.distance_m.size(), 401U);  // the split and the finish fall on whole metres
  for (std::size_t i = 0; i < c.distance_m.size(); ++i) {
    const double x = c.distance_m[i];
    SCOPED_TRACE(x);
    EXPECT_NEAR(x, static_cast<double>(i), 1e-9);
    EXPECT_NEAR(c.reference_time_s[i], x / 10, 1e-9);
    EXPECT_NEAR(c.other_time_s[i], wide_lap_time(x), 1e-9);
    EXPECT_NEAR(c.delta_s[i], wide_lap_time(x) - x / 10, 1e-9);
    EXPECT_EQ(c.reference_speed_mps[i], 10.0);
    EXPECT_EQ(c.other_speed_mps[i], 8.0);
    EXPECT_EQ(c.reference_throttle[i], 0.5);
    EXPECT_EQ(c.other_throttle[i], 0.4);
  }
  // The delta is the difference of the split times at the split, of the lap times at
  // the finish; not the 10 s the raw distances gave at the square's 400 m.
  EXPECT_NEAR(c.delta_s[200], 27.5 - 20.0, 1e-9);
  EXPECT_NEAR(c.delta_s.back(), 12.5, 1e-9);

  // The wide lap as the reference: its own 420 m, the square lap squeezed to it.
  const LapComparison back = compare_laps(csv, *wide, csv, *square);
  ASSERT_EQ(back.distance_m.size(), 421U);
  EXPECT_NEAR(back.delta_s[220], 20.0 - 27.5, 1e-9);
  EXPECT_NEAR(back.delta_s.back(), -12.5, 1e-9);
  EXPECT_NEAR(back.other_time_s[110], 10.0, 1e-9) << "half of the square's first sector";
  // Each reference marks the split where it crossed it along its own length.
  ASSERT_EQ(c.reference_split_m.size(), 1U);
  ASSERT_TRUE(c.reference_split_m[0].has_value());
  EXPECT_NEAR(*c.reference_split_m[0], 200.0, 1e-9);
  ASSERT_TRUE(back.reference_split_m[0].has_value());
  EXPECT_NEAR(*back.reference_split_m[0], 220.0, 1e-9);
}

TEST(LapCompare, WithoutASplitTheLapIsOneSector) {
  const SkyvaneCsv csv = test::track_csv(wide_and_square_rows());
  const LapTable table = find_laps(csv, START_ONLY);
  ASSERT_EQ(table.laps.size(), 2U);
  const LapComparison c = compare_laps(csv, table.laps[0], csv, table.laps[1]);
  EXPECT_TRUE(c.split_distance_m.empty());
  ASSERT_EQ(c.distance_m.size(), 401U);
  for (std::size_t i = 0; i < c.distance_m.size(); ++i) {
    SCOPED_TRACE(i);
    // 420 m laid evenly over 400: 1.05 m of the wide lap to the square's metre.
    EXPECT_NEAR(c.delta_s[i], 1.05 * double(i) / 8 - double(i) / 10, 1e-9);
  }
  EXPECT_NEAR(c.delta_s.back(), 12.5, 1e-9);
}

TEST(LapCompare, EachLapFromItsOwnRecording) {
  const SkyvaneCsv square_csv = test::track_csv(lap_and_a_bit(100.0));
  const SkyvaneCsv wide_csv = test::track_csv(lap_and_a_bit(110.0));
  const LapTable squares = find_laps(square_csv, WITH_SPLIT);
  const LapTable wides = find_laps(wide_csv, WITH_SPLIT);
  ASSERT_EQ(squares.laps.size(), 1U);
  ASSERT_EQ(wides.laps.size(), 1U);
  const LapComparison apart = compare_laps(square_csv, squares.laps[0], wide_csv, wides.laps[0]);
  EXPECT_EQ(apart.reference, (LapId{1, 1}));
  EXPECT_EQ(apart.other, (LapId{1, 1}));

  const SkyvaneCsv both = test::track_csv(wide_and_square_rows());
  const LapTable table = find_laps(both, WITH_SPLIT);
  const LapComparison together = compare_laps(both, table.laps[0], both, table.laps[1]);
  EXPECT_EQ(apart.distance_m, together.distance_m);
  EXPECT_EQ(apart.delta_s, together.delta_s);
  EXPECT_EQ(apart.other_speed_mps, together.other_speed_mps);
}

TEST(LapCompare, ASectorOfNoLengthOrAMissedSplitGivesNoNan) {
  const SkyvaneCsv csv = test::track_csv(wide_and_square_rows());
  const LapTable table = find_laps(csv, WITH_SPLIT);
  ASSERT_EQ(table.laps.size(), 2U);
  const LapTable start_only = find_laps(csv, START_ONLY);
  const LapComparison one_sector = compare_laps(csv, start_only.laps[0], csv, start_only.laps[1]);
  enum class Split { AtStart, AtEnd, Missed };
  struct Case {
    const char* name;
    bool in_reference;  // else in the other lap
    Split split;
  } cases[] = {
      {"the reference's first sector has no length", true, Split::AtStart},
      {"the reference's last sector has no length", true, Split::AtEnd},
      {"the other lap's first sector has no length", false, Split::AtStart},
      {"the other lap's last sector has no length", false, Split::AtEnd},
      {"the reference missed the split", true, Split::Missed},
      {"the other lap missed the split", false, Split::Missed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lap reference = table.laps[0];
    Lap other = table.laps[1];
    Lap& changed = c.in_reference ? reference : other;
    changed.split_sim_times[0] = c.split == Split::AtStart ? std::optional(changed.start_sim_time)
                                 : c.split == Split::AtEnd
                                     ? std::optional(changed.start_sim_time + changed.time_s)
                                     : std::nullopt;
    const LapComparison lc = compare_laps(csv, reference, csv, other);
    ASSERT_FALSE(lc.distance_m.empty());
    EXPECT_NEAR(lc.distance_m.back(), 400.0, 1e-9);
    for (const auto* column : {&lc.distance_m, &lc.reference_time_s, &lc.other_time_s, &lc.delta_s,
                               &lc.reference_speed_mps, &lc.other_speed_mps}) {
      ASSERT_EQ(column->size(), lc.distance_m.size());
      EXPECT_TRUE(
          std::all_of(column->begin(), column->end(), [](double v) { return std::isfinite(v); }));
    }
    EXPECT_TRUE(std::is_sorted(lc.distance_m.begin(), lc.distance_m.end()));
    EXPECT_NEAR(lc.delta_s.back(), 12.5, 1e-9);
    EXPECT_EQ(lc.delta_s.front(), 0.0);
    if (c.split == Split::Missed) {
      // Without the split both laps are one sector.
      EXPECT_FALSE(lc.split_distance_m[0].has_value());
      EXPECT_EQ(lc.delta_s, one_sector.delta_s);
      // The reference's own crossing is marked still when only the other lap missed it.
      EXPECT_EQ(lc.reference_split_m[0].has_value(), !c.in_reference);
      if (!c.in_reference) {
        EXPECT_NEAR(*lc.reference_split_m[0], 200.0, 1e-9);
      }
    }
  }
}

TEST(LapCompare, HeightCountsAndBrokenRowsArePassedOver) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // t, x, z, speed, throttle, y
  const std::vector<TrackRow> rows = {
      {0, -40, 0},  {1, 40, 0, 0, 0, 60},  // 100 m up the slope; the gate at x = 0 half-way, at 0.5
      {2, 40, 30},                         // down and across
      {3, nan, 30},                        // broken: passed over
      {4, -40, 30},                        // 80 m from the row before the broken one
      {5, -40, 0},                         // 30 m
      {6, 40, 0},                          // the gate half-way again, at 5.5
  };
  const SkyvaneCsv csv = test::track_csv(rows);
  const LapTable table = find_laps(csv, GateSet{{0, -5, 0, 5}, {}});
  ASSERT_EQ(table.laps.size(), 1U);
  const auto path = lap_path(csv, table.laps[0]);
  const double expected = 50.0 + std::hypot(60.0, 30.0) + 80.0 + 30.0 + 40.0;
  EXPECT_NEAR(path.back().distance_m, expected, 1e-9);
  EXPECT_EQ(path.front().distance_m, 0.0);
  EXPECT_EQ(path.front().time_s, 0.0);
  EXPECT_EQ(path.back().time_s, 5.0);
}

}  // namespace
}  // namespace skyvane
