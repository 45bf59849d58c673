// SPDX-License-Identifier: GPL-3.0-or-later
// What the track map stands on without a window: the range of its colour scales, the
// nearest row to a click, and where one lap gained time on another.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/point_index.h"
#include "analysis/time_gain.h"
#include "analysis/value_range.h"

namespace skyvane {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A flight as the speed column sees it: on the ground, a take-off through every speed
// to the racing speeds, laps between 20 and 30 m/s with one glitch, and a landing. As
// in a real flight, the race has many more rows than the take-off.
std::vector<double> flight_speeds() {
  std::vector<double> speeds(30, 0.0);                              // armed on the ground
  for (int k = 0; k < 20; ++k) speeds.push_back(k);                 // take-off, 0 to 19
  for (int k = 0; k <= 1000; ++k) speeds.push_back(20 + 0.01 * k);  // racing, 20 to 30
  speeds.push_back(NaN);                                            // a row without a speed
  speeds.push_back(300.0);                                          // one glitch
  for (int k = 19; k >= 0; --k) speeds.push_back(k);                // landing
  speeds.insert(speeds.end(), 30, 0.0);
  return speeds;
}

TEST(RacingSpeedRange, LeavesTakeOffLandingAndAGlitchOutOfTheScale) {
  const std::vector<double> speeds = flight_speeds();
  const auto range = racing_speed_range(speeds);
  ASSERT_TRUE(range.has_value());
  // Every speed from 0 up was flown, yet the scale spans the lap: blue is a slow
  // corner of the race, not the ground.
  EXPECT_GE(range->low, 12.0);
  EXPECT_LE(range->low, 21.0);
  EXPECT_GE(range->high, 29.0);
  EXPECT_LE(range->high, 30.0) << "one glitch does not set the top";
}

TEST(RacingSpeedRange, FlightsThatNeverRaced) {
  struct Case {
    std::string name;
    std::vector<double> speeds;
    std::optional<ValueRange> want;
  };
  const std::vector<Case> cases = {
      {"hovering only: its own speeds", {0.0, 0.5, 1.0, 2.0, 1.0}, ValueRange{0.0, 2.0}},
      {"standing still", {0.0, 0.0, 0.0}, ValueRange{0.0, 0.0}},
      {"no speed at all", {NaN, NaN}, std::nullopt},
      {"no rows", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(racing_speed_range(c.speeds), c.want);
  }
}

TEST(ChannelRange, SpansTheChannelButNotASingleGlitch) {
  std::vector<double> values;
  for (int k = 0; k <= 200; ++k) values.push_back(-1.0 + 0.01 * k);  // -1 to 1
  values.push_back(1e6);
  values.push_back(NaN);
  const auto range = channel_range(values);
  ASSERT_TRUE(range.has_value());
  EXPECT_GE(range->low, -1.0);
  EXPECT_LE(range->low, -0.95);
  EXPECT_GE(range->high, 0.95);
  EXPECT_LE(range->high, 1.0);
}

// Two laps of a spiral and a tangle of crossing lines: the index's answer is the
// nearest by a look at every point.
TEST(PointIndex, FindsTheNearestRowAsAFullSearchWould) {
  std::vector<double> xs, zs;
  for (int k = 0; k < 5000; ++k) {
    const double a = k * 0.01;
    xs.push_back((50 + 0.01 * k) * std::cos(a));
    zs.push_back((50 + 0.01 * k) * std::sin(a) * 0.4);  // flat: cells are not square on it
  }
  xs.push_back(NaN);  // rows without a place are never the answer
  zs.push_back(0.0);
  const PointIndex index(xs, zs);
  struct Query {
    std::string name;
    double x, z;
  };
  const std::vector<Query> queries = {
      {"on the path", xs[1234], zs[1234]},     {"inside the loop", 3.0, -1.0},
      {"beside the path", 60.0, 5.0},          {"far outside the grid", 1e4, -3e3},
      {"below the grid's corner", -500, -500}, {"between two laps", -51.0, 0.2},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    std::size_t best = 0;
    double best_d = INFINITY;
    for (std::size_t k = 0; k < xs.size(); ++k) {
      const double d = std::hypot(xs[k] - q.x, zs[k] - q.z);
      if (d < best_d) {
        best_d = d;
        best = k;
      }
    }
    const auto found = index.nearest(q.x, q.z);
    ASSERT_TRUE(found.has_value());
    EXPECT_DOUBLE_EQ(std::hypot(xs[*found] - q.x, zs[*found] - q.z), best_d)
        << "found row " << *found << ", nearest " << best;
  }
}

TEST(PointIndex, APlaceFlownTwiceGivesTheRowNearestThePreferredOne) {
  // A square flown twice: rows 0-3 and 4-7 on the same corners.
  const std::vector<double> xs = {0, 100, 100, 0, 0, 100, 100, 0};
  const std::vector<double> zs = {0, 0, 100, 100, 0, 0, 100, 100};
  const PointIndex index(xs, zs);
  EXPECT_EQ(index.nearest(99, 101, 0.5, 0), 2U);
  EXPECT_EQ(index.nearest(99, 101, 0.5, 7), 6U);
  // Without tolerance a point a little nearer wins whatever is preferred.
  const std::vector<double> xs2 = {0, 10, 10.5}, zs2 = {0, 0, 0};
  EXPECT_EQ(PointIndex(xs2, zs2).nearest(10.4, 0, 0.0, 1), 2U);
  EXPECT_EQ(PointIndex(xs2, zs2).nearest(10.4, 0, 1.0, 1), 1U);
  EXPECT_FALSE(PointIndex({}, {}).nearest(0, 0).has_value());
}

// A comparison by hand: the other lap keeps up for the first 50 m, then loses 0.01 s a
// metre, then gains 0.02 s a metre over the last 20 m.
LapComparison hand_made_comparison() {
  LapComparison c;
  double delta = 0.0;
  for (int d = 0; d <= 100; ++d) {
    if (d > 50 && d <= 80) delta += 0.01;
    if (d > 80) delta -= 0.02;
    c.distance_m.push_back(d);
    c.reference_time_s.push_back(0.1 * d);
    c.delta_s.push_back(delta);
  }
  return c;
}

TEST(TimeGainRate, IsTheSlopeOfTheDeltaAlongTheReferenceLap) {
  const LapComparison c = hand_made_comparison();
  const auto rate = time_gain_rate(c);
  ASSERT_EQ(rate.size(), c.distance_m.size());
  struct Case {
    int metre;
    double want;
  };
  for (const Case& k : std::vector<Case>{{10, 0.0}, {40, 0.0}, {65, 0.01}, {90, -0.02}}) {
    SCOPED_TRACE(k.metre);
    EXPECT_NEAR(rate[std::size_t(k.metre)], k.want, 1e-9);
  }
  // Across a change the window's average lies between the two slopes.
  EXPECT_GT(rate[50], 0.0);
  EXPECT_LT(rate[50], 0.01);
  EXPECT_TRUE(time_gain_rate(LapComparison{}).empty());
}

TEST(TimeGainRate, ThePointReachedAtATimeIntoTheReferenceLap) {
  const LapComparison c = hand_made_comparison();
  EXPECT_EQ(point_at_reference_time(c, 0.0), 0U);
  EXPECT_EQ(point_at_reference_time(c, 2.05), 21U);
  EXPECT_EQ(point_at_reference_time(c, 99.0), 100U) << "past the finish: the finish";
}

}  // namespace
}  // namespace skyvane
