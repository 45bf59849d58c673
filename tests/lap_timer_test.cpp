// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_timer.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/laps.h"
#include "recording/csv_format.h"
#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

using test::TrackRow;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A square course of 100 m flown anticlockwise from (0, 0): start/finish across the
// bottom edge at x = 50, one split across the right edge at z = 50.
const GateSet COURSE{{50, -5, 50, 5}, {{95, 50, 105, 50}}};

TelemetryUpdate update_of(const TrackRow& row) {
  TelemetryUpdate u;
  u.telemetry.time = row.t;
  u.telemetry.position = {row.x, row.y, row.z};
  return u;
}

// The rows as the recorder writes them and the review reads them back.
SkyvaneCsv recorded(const std::vector<TrackRow>& rows) {
  std::string text = make_csv_header();
  for (const TrackRow& row : rows) text += make_csv_row(update_of(row), WallTime{});
  auto read = parse_skyvane_csv(text, "flight.csv");
  if (auto* error = std::get_if<CsvError>(&read)) ADD_FAILURE() << error->message;
  return std::get<SkyvaneCsv>(std::move(read));
}

// What the live timer said as each lap ended: the lap's number, then its time.
struct LiveLap {
  std::size_t number = 0;
  double time_s = 0.0;
};

std::vector<LiveLap> live_laps(const std::vector<TrackRow>& rows, const GateSet& gates,
                               LiveLaps* last = nullptr) {
  LiveLapTimer timer(gates);
  std::vector<LiveLap> out;
  std::optional<std::size_t> lap;
  for (const TrackRow& row : rows) {
    const LiveLaps& now = timer.add(update_of(row));
    if (now.laps_done > out.size()) {
      EXPECT_EQ(now.laps_done, out.size() + 1);
      out.push_back({lap.value_or(0), *now.last_lap});
    }
    lap = now.lap;
  }
  if (last) *last = timer.laps();
  return out;
}

struct Case {
  const char* name;
  std::vector<TrackRow> rows;
};

// Each case is flown live and recorded; the laps must agree to the bit.
const std::vector<Case> CASES = {
    {"two clean laps",
     {{0, 0, 0},
      {10, 100, 0},
      {20, 100, 100},
      {30, 0, 100},
      {40, 0, 0},
      {48, 100, 0},
      {56, 100, 100},
      {62, 0, 100},
      {66, 0, 0},
      {76, 100, 0}}},
    {"a reset ends the lap in progress and numbers laps anew",
     {{0, 0, 0},
      {10, 100, 0},
      {20, 100, 100},
      {30, 0, 100},
      {40, 0, 0},
      {48, 100, 0},
      {56, 100, 100},
      // time went back: a new flight
      {1, 0, 0},
      {6, 100, 0},
      {11, 100, 100},
      {16, 0, 100},
      {24, 0, 0},
      {34, 100, 0}}},
    {"a crossing the wrong way starts no lap",
     {{0.5, 100, 0},
      {5.5, 0, 0},
      {10.5, 100, 0},
      {20, 100, 100},
      {30, 0, 100},
      {40, 0, 0},
      {50, 100, 0},
      {52, 0, 0},
      {60, 100, 0}}},
    {"time steps back behind a row without one: that lap is left out",
     {{0, 0, 0},
      {10, 100, 0},
      {20, 100, 100},
      {30, NaN, NaN},
      {25, 0, 100},
      {35, 0, 0},
      {45, 100, 0},
      {55, 100, 100},
      {65, 0, 100},
      {75, 0, 0},
      {85, 100, 0}}},
    {"a row on the line, then through",
     {{0, 0, 0},
      {10, 50, 0},
      {12, 60, 0},
      {20, 100, 100},
      {30, 0, 100},
      {40, 0, 0},
      {50, 50, 1},
      {51, 50, 2},
      {52, 70, 0}}},
    {"positions with more digits than a recording keeps",
     {{0.000012, 0.0000004, 0.12345678},
      {10.000049, 99.99996, 0.000049},
      {20.1234567, 100.00004, 99.99996},
      {30.99999, 0.00004, 100.00001},
      {40.5, 0.000001, -0.0000001},
      {48.123456789, 100.0000499, 0.00005},
      {60.77777, 49.99996, 0.4},
      {61.12345, 50.00004, 0.4}}},
};

TEST(LiveLapTimerTest, TimesTheLapsTheReviewFindsInTheRecording) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    LiveLaps last;
    const auto live = live_laps(c.rows, COURSE, &last);
    const LapTable table = find_laps(recorded(c.rows), COURSE);
    ASSERT_EQ(live.size(), table.laps.size());
    EXPECT_FALSE(live.empty()) << "a case without laps shows nothing";
    for (std::size_t k = 0; k < live.size(); ++k) {
      SCOPED_TRACE("lap " + lap_id_text(table.laps[k].id));
      EXPECT_EQ(live[k].number, table.laps[k].id.lap);
      EXPECT_EQ(live[k].time_s, table.laps[k].time_s);  // to the bit
    }
    ASSERT_TRUE(table.best);
    EXPECT_EQ(last.best_lap, table.laps[*table.best].time_s);
    EXPECT_EQ(last.last_lap, table.laps.back().time_s);
  }
}

// The running state after each row of two laps with a split: lap number, running time,
// last, best, the delta at the split and at the finish, and the split passed. A reset
// drops the lap in progress with its delta and split.
TEST(LiveLapTimerTest, RunningTimeAndDeltaToBestByGate) {
  struct Step {
    TrackRow row;
    std::optional<std::size_t> lap;
    std::optional<double> lap_time, last_lap, best_lap, delta, split_time;
  };
  const std::vector<Step> steps = {
      {{0, 0, 0}, {}, {}, {}, {}, {}, {}},     {{10, 100, 0}, 1, 5, {}, {}, {}, {}},  // S/F at 5
      {{20, 100, 100}, 1, 15, {}, {}, {}, 10},  // split at 15 (10 into the lap)
      {{30, 0, 100}, 1, 25, {}, {}, {}, 10},   {{40, 0, 0}, 1, 35, {}, {}, {}, 10},
      {{48, 100, 0}, 2, 4, 39, 39, {}, {}},    // S/F at 44: lap 1 is 39 s
      {{56, 100, 100}, 2, 12, 39, 39, -2, 8},  // split at 52: 8 s in, best had 10
      {{62, 0, 100}, 2, 18, 39, 39, -2, 8},    {{66, 0, 0}, 2, 22, 39, 39, -2, 8},
      {{76, 100, 0}, 3, 5, 27, 27, -12, {}},   // S/F at 71: 27 s against 39
      {{90, 100, 100}, 3, 19, 27, 27, 4, 12},  // split at 83: 12 s in, best had 8
      {{1, 0, 0}, {}, {}, 27, 27, {}, {}},     // a reset: no lap in progress
      {{11, 100, 0}, 1, 5, 27, 27, {}, {}},
  };
  LiveLapTimer timer(COURSE);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    const Step& s = steps[k];
    const LiveLaps& now = timer.add(update_of(s.row));
    EXPECT_EQ(now.lap, s.lap);
    EXPECT_EQ(now.lap_time, s.lap_time);
    EXPECT_EQ(now.last_lap, s.last_lap);
    EXPECT_EQ(now.best_lap, s.best_lap);
    EXPECT_EQ(now.delta_to_best, s.delta);
    EXPECT_EQ(now.split_time, s.split_time);
    EXPECT_EQ(now.split, s.split_time ? std::optional<std::size_t>(1) : std::nullopt);
  }
}

}  // namespace
}  // namespace skyvane
