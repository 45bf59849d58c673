// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's state at the moments of a recording, on hand-made laps round a square
// whose times are exact.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "overlay/overlay_timeline.h"
#include "tests/support/square_laps.h"

namespace skyvane::test {
namespace {

// Flight 1: laps of 20 s (split at 8 s) and 18 s (split at 7 s) from SimTime 1; flight 2:
// one lap of 25 s.
SkyvaneCsv two_flights() {
  const std::string text = RecordingText()
                               .flight({.laps = {{20, 8}, {18, 7}}})
                               .flight({.laps = {{25, 10}}, .start_ms = DAY_1_NOON_MS + 600000})
                               .text();
  return std::get<SkyvaneCsv>(parse_skyvane_csv(text, "laps.csv"));
}

// Each moment shows the newest row at or before it, and the lap timer as the live
// overlay had it then: the session's lap numbers and best lap, into the second flight.
TEST(OverlayTimeline, ShowsTheNewestRowAndTheLiveLapTimer) {
  const SkyvaneCsv csv = two_flights();
  const auto flights = split_flights(csv);
  const struct {
    std::size_t flight;
    double at;
    double row_time;  // SimTime of the row shown
    std::optional<std::size_t> lap;
    std::optional<double> last_lap;
    std::optional<double> best_lap;
  } cases[] = {
      {1, 0.5, 0, std::nullopt, std::nullopt, std::nullopt},
      // A row on the gate's line counts once the next row leaves it, as it did live.
      {1, 1.0, 1, std::nullopt, std::nullopt, std::nullopt},
      {1, 5.0, 5, 1, std::nullopt, std::nullopt},
      {1, 20.999, 18, 1, std::nullopt, std::nullopt},  // lap 1's last corner
      {1, 21.0, 21, 1, std::nullopt, std::nullopt},
      {1, 24.5, 24.5, 2, 20.0, 20.0},
      {1, 40.5, 40, 3, 18.0, 18.0},           // lap 2's finish started lap 3
      {2, 0.0, 0, std::nullopt, 18.0, 18.0},  // a new flight: no lap yet, the session's best
      {2, 27.0, 27, 2, 25.0, 18.0},
  };
  std::optional<std::size_t> flight;
  std::optional<OverlayTimeline> timeline;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.flight) + " at " + std::to_string(c.at));
    if (flight != c.flight) timeline.emplace(csv, flights, c.flight, square_course(0));
    flight = c.flight;
    const OverlayMoment& moment = timeline->at(c.at);
    const OverlayState& state = moment.state;
    EXPECT_FLOAT_EQ(state.sim_time, float(c.row_time));
    EXPECT_DOUBLE_EQ(csv.cell(moment.row, csv_column::SIM_TIME), c.row_time);
    ASSERT_TRUE(state.laps);
    EXPECT_EQ(state.laps->lap, c.lap);
    EXPECT_EQ(state.laps->last_lap, c.last_lap);
    EXPECT_EQ(state.laps->best_lap, c.best_lap);
  }
  OverlayTimeline without(csv, flights, 1, std::nullopt);
  EXPECT_FALSE(without.at(30).state.laps);
}

}  // namespace
}  // namespace skyvane::test
