// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/laps.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/lap_times.h"
#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

using test::TrackRow;
using Times = std::vector<std::optional<double>>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto NONE = std::nullopt;

// A square course of 100 m flown anticlockwise from (0, 0): start/finish across the
// bottom edge at x = 50, split 1 across the right edge at z = 50, split 2 across the
// top edge at x = 50. Rows at the corners only, so every crossing is half-way along
// its step and its time half-way between the rows' times.
const GateSet COURSE{{50, -5, 50, 5}, {{95, 50, 105, 50}, {50, 95, 50, 105}}};

const std::vector<TrackRow> ROWS = {
    // flight 1: t, x, z, speed
    {0, 0, 0, 99},       // 0: before the first crossing
    {10, 100, 0, 20},    // 1: S/F at 5 starts lap 1.1
    {20, 100, 100, 30},  // 2: split 1 at 15
    {30, 0, 100, 25},    // 3: split 2 at 25
    {40, 0, 0, 10},      // 4
    {48, 100, 0, 41},    // 5: S/F at 44: lap 1.1 is 39 s; lap 1.2 starts
    {56, 100, 100, 12},  // 6: split 1 at 52
    {62, 0, 100, NaN},   // 7: split 2 at 59
    {66, 0, 0, 35},      // 8
    {76, 100, 0, 50},    // 9: S/F at 71: lap 1.2 is 27 s; lap 1.3 starts
    {78, 110, 10, 1},    // 10: lap 1.3 goes wide of split 1 (its gate spans x 95 to 105)
    {86, 110, 90, 1},    // 11
    {88, 100, 100, 1},   // 12
    {98, 0, 100, 1},     // 13: split 2 at 93
    {108, 0, 0, 1},      // 14
    {118, 100, 0, 1},    // 15: S/F at 113: lap 1.3 is 42 s
    // flight 2: time went back, a reset
    {1, 0, 0, 4},       // 16
    {6, 100, 0, 5},     // 17: S/F at 3.5 starts lap 2.1
    {11, 100, 100, 6},  // 18: split 1 at 8.5
    {16, 0, 100, 7},    // 19: split 2 at 13.5
    {24, 0, 0, 8},      // 20
    {34, 100, 0, 100},  // 21: S/F at 29: lap 2.1 is 25.5 s, the best
    {39, 100, 100, 1},  // 22: split 1 at 36.5, then a reset ends lap 2.2 unfinished
    // flight 3: back through the start/finish, then forward, no lap completed
    {0.5, 100, 0, 1},   // 23
    {5.5, 0, 0, 1},     // 24: S/F the wrong way at 3
    {10.5, 100, 0, 1},  // 25: S/F at 8 starts a lap that never ends
};

struct Expected {
  LapId id;
  double start;
  double time;
  Times splits;
  Times sectors;
  std::optional<double> top_speed;
  bool best;
};

TEST(Laps, SquareCourseWithAMissedSplitAndResets) {
  const LapTable table = find_laps(test::track_csv(ROWS), COURSE);

  const std::vector<Expected> expected = {
      {{1, 1}, 5, 39, {15, 25}, {10, 10, 19}, 30, false},
      {{1, 2}, 44, 27, {52, 59}, {8, 7, 12}, 41, false},
      // The missed split makes both sectors around it unknown; split 2 still counts.
      {{1, 3}, 71, 42, {NONE, 93}, {NONE, NONE, 20}, 50, false},
      {{2, 1}, 3.5, 25.5, {8.5, 13.5}, {5, 5, 15.5}, 8, true},
  };
  ASSERT_EQ(table.laps.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Lap& lap = table.laps[k];
    const Expected& e = expected[k];
    SCOPED_TRACE(lap_id_text(e.id));
    EXPECT_EQ(lap.id, e.id);
    EXPECT_EQ(lap.start_sim_time, e.start);
    EXPECT_EQ(lap.time_s, e.time);
    EXPECT_EQ(lap.split_sim_times, e.splits);
    EXPECT_EQ(lap.sectors_s, e.sectors);
    EXPECT_EQ(lap.top_speed_mps, e.top_speed);
    EXPECT_EQ(lap.best, e.best);
  }
  EXPECT_EQ(table.best, 3U);
  EXPECT_EQ(table.best_sectors, (Times{5, 5, 12}));
  EXPECT_EQ(table.theoretical_best_s, 22.0);

  // Per flight, what the review's flight table shows beside the summary.
  struct PerFlight {
    std::size_t flight, count;
    std::optional<double> best_s;
  };
  for (const PerFlight& f :
       {PerFlight{1, 3, 27}, PerFlight{2, 1, 25.5}, PerFlight{3, 0, NONE}, PerFlight{4, 0, NONE}}) {
    SCOPED_TRACE("flight " + std::to_string(f.flight));
    const FlightLaps laps = flight_laps(table, f.flight);
    EXPECT_EQ(laps.count, f.count);
    EXPECT_EQ(laps.best_s, f.best_s);
  }
  const std::vector<std::optional<double>> gaps = {13.5, 1.5, 16.5, 0.0};
  for (std::size_t k = 0; k < gaps.size(); ++k) {
    SCOPED_TRACE(lap_id_text(table.laps[k].id));
    EXPECT_EQ(gap_to_best(table, table.laps[k]), gaps[k]);
  }
}

TEST(Laps, SplitsAreTakenInTheirOrder) {
  // This lap cuts across the top edge through split 2 before it has flown split 1: the
  // split 2 that counts is the first after split 1, so no sector comes out negative.
  const SkyvaneCsv csv = test::track_csv({
      {0, 0, 0},
      {10, 100, 0},    // S/F at 5
      {12, 60, 92},    // wide of split 1
      {14, 40, 100},   // split 2 at 13, early
      {16, 100, 100},  // back through split 2 the other way: not counted
      {18, 120, 30},   // wide of split 1 again
      {20, 100, 0},    //
      {30, 100, 100},  // split 1 at 25 (its file's first crossing: upwards counts)
      {40, 0, 100},    // split 2 at 35
      {50, 0, 0},      //
      {60, 100, 0},    // S/F at 55
  });
  const LapTable table = find_laps(csv, COURSE);
  ASSERT_EQ(table.laps.size(), 1U);
  EXPECT_EQ(table.laps[0].time_s, 50.0);
  EXPECT_EQ(table.laps[0].split_sim_times, (Times{25, 35}));
  EXPECT_EQ(table.laps[0].sectors_s, (Times{20, 10, 20}));
}

TEST(Laps, ALapAcrossAResetHiddenBehindARowWithoutTimeIsLeftOut) {
  // The row without a SimTime keeps the reset from starting a new flight; the lap
  // across it would come out 3 s long.
  const SkyvaneCsv csv = test::track_csv({
      {0, 0, 0},
      {10, 100, 0},    // S/F at 5 starts lap 1.1
      {20, 100, 100},  // split 1 at 15
      {30, 0, 100},    // split 2 at 25
      {NaN, 0, 50},    // no time: the track breaks here
      {6, 0, 0},       // the game was reset
      {10, 100, 0},    // S/F at 8: lap 1.1 ends, lap 1.2 starts
      {20, 100, 100},  // split 1 at 15
      {30, 0, 100},    // split 2 at 25
      {40, 0, 0},      //
      {50, 100, 0},    // S/F at 45: lap 1.2 is 37 s
  });
  const LapTable table = find_laps(csv, COURSE);
  ASSERT_EQ(table.laps.size(), 1U);
  EXPECT_EQ(table.laps[0].id, (LapId{1, 2}));
  EXPECT_EQ(table.laps[0].time_s, 37.0);
  EXPECT_EQ(table.laps[0].sectors_s, (Times{7, 10, 20}));
  EXPECT_EQ(table.best, 0U);
}

TEST(Laps, NoGatesCrossedNoLaps) {
  const LapTable table = find_laps(test::track_csv({{0, 0, 0}, {1, 10, 10}}), COURSE);
  EXPECT_TRUE(table.laps.empty());
  EXPECT_FALSE(table.best);
  EXPECT_EQ(table.best_sectors, (Times{NONE, NONE, NONE}));
  EXPECT_FALSE(table.theoretical_best_s);
  EXPECT_EQ(flight_laps(table, 1).count, 0U);
}

// The lap set against the best in a report: a lap a few hundredths off would hide under it.
TEST(Laps, NextDistinctLapSkipsLapsWithinTheGap) {
  struct Case {
    const char* name;
    std::vector<double> times;  // the best is the lowest
    std::optional<double> next;
  } cases[] = {
      {"the second best is far enough", {20.0, 20.4, 21.0}, 20.4},
      {"one within 0.05 s is passed over", {20.0, 20.03, 20.9, 20.5}, 20.5},
      {"every other lap is too close", {20.0, 20.01, 20.04}, NONE},
      {"a single lap", {20.0}, NONE},
      {"no laps", {}, NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LapTable table = test::laps_of_times(c.times);
    const Lap* next = next_distinct_lap(table, 0.05);
    EXPECT_EQ(next ? std::optional<double>(next->time_s) : std::nullopt, c.next);
  }
}

TEST(LapId, TextBothWays) {
  EXPECT_EQ(lap_id_text({2, 13}), "2.13");
  EXPECT_EQ(parse_lap_id("2.13"), (LapId{2, 13}));
  for (const char* bad : {"", "2", "2.", ".3", "0.1", "1.0", "1.2.3", "a.1", "1. 2", "-1.2"}) {
    EXPECT_FALSE(parse_lap_id(bad)) << bad;
  }
}

}  // namespace
}  // namespace skyvane
