// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

  const LapComparison c = compare_laps(csv, *reference, *slower);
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

TEST(LapCompare, OnlyAsFarAsTheShorterLap) {
  // The second flight cuts the course short: its path is shorter, and the grid stops
  // at its length (truncated to the metre).
  std::vector<TrackRow> rows = {
      {0, 0, 0}, {10, 100, 0}, {20, 100, 100}, {30, 0, 100}, {40, 0, 0},   {50, 100, 0},
      {1, 0, 0}, {11, 100, 0}, {21, 50, 50},   {31, 0, 0},   {41, 100, 0},
  };
  const SkyvaneCsv csv = test::track_csv(rows);
  const LapTable table = find_laps(csv, START_ONLY);
  ASSERT_EQ(table.laps.size(), 2U);
  const auto path = lap_path(csv, table.laps[1]);
  const double length = 45 + 2 * std::hypot(50.0, 50.0) + 55;
  EXPECT_NEAR(path.back().distance_m, length, 1e-9);
  const LapComparison c = compare_laps(csv, table.laps[0], table.laps[1]);
  EXPECT_EQ(c.distance_m.size(), static_cast<std::size_t>(std::floor(length)) + 1);
  EXPECT_EQ(c.delta_s.size(), c.distance_m.size());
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
