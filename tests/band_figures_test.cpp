// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/band_figures.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/flight_summary.h"
#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// A row of another flight, then the flight: steps of 5 m (3-4-5), 5 m, 13 m (5-12-13)
// and none, a speed missing on one row. The flight's offsets count from its own first
// row, not the file's.
const std::vector<test::TrackRow> ROWS = {
    {50.0, 100, 100, 9.0},         // the flight before
    {0.0, 0, 0, 2.0},              // offset 0
    {0.5, 3, 4, 4.0},              // 1: 5 m on
    {1.0, 6, 8, NAN_VALUE},        // 2: 5 m on
    {1.5, 11, 8, 8.0, 0.0, 12.0},  // 3: 13 m on, climbing 12 m
    {2.0, 11, 8, 1.0, 0.0, 12.0},  // 4: standing
};
const FlightRows FLIGHT{1, 6};
const std::vector<double> TIMES = {0.0, 0.5, 1.0, 1.5, 2.0};

TEST(BandFigures, TimeDistanceAndEachLinesFiguresOverTheRowsBetweenTheCursors) {
  const SkyvaneCsv csv = test::track_csv(ROWS);
  const std::span<const double> speed =
      std::span(csv.columns[csv_column::SPEED_MPS]).subspan(FLIGHT.first, FLIGHT.size());
  struct Case {
    const char* name;
    std::size_t a, b;
    BandRows rows;
    double seconds;
    std::optional<double> distance;
    std::optional<ValueFigures> speed;
  } cases[] = {
      {"the whole flight", 0, 4, {0, 4}, 2.0, 23.0, ValueFigures{1.0, 8.0, 15.0 / 4}},
      {"the second cursor before the first", 3, 1, {1, 3}, 1.0, 18.0, ValueFigures{4.0, 8.0, 6.0}},
      {"both on one row without a speed", 2, 2, {2, 2}, 0.0, 0.0, std::nullopt},
      {"a cursor past the end is on the last row",
       3,
       99,
       {3, 4},
       0.5,
       0.0,
       ValueFigures{1.0, 8.0, 4.5}},
      {"the first two rows", 1, 0, {0, 1}, 0.5, 5.0, ValueFigures{2.0, 4.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BandRows rows = band_rows(c.a, c.b, TIMES.size());
    EXPECT_EQ(rows, c.rows);
    const BandFigures figures = band_figures(csv, FLIGHT, TIMES, rows);
    EXPECT_DOUBLE_EQ(figures.seconds, c.seconds);
    ASSERT_EQ(figures.distance_m.has_value(), c.distance.has_value());
    if (c.distance) {
      EXPECT_DOUBLE_EQ(*figures.distance_m, *c.distance);
    }
    const auto line = value_figures(speed, rows);
    ASSERT_EQ(line.has_value(), c.speed.has_value());
    if (!line) continue;
    EXPECT_DOUBLE_EQ(line->low, c.speed->low);
    EXPECT_DOUBLE_EQ(line->high, c.speed->high);
    EXPECT_DOUBLE_EQ(line->mean, c.speed->mean);
  }
}

// From the first row to the last the band flew what the flight table says it flew,
// gaps in the path left out the same way.
TEST(BandFigures, TheWholeFlightsDistanceIsTheSummarysOne) {
  std::vector<test::TrackRow> rows = ROWS;
  rows[3].x = NAN_VALUE;  // two steps fall out
  const SkyvaneCsv csv = test::track_csv(rows);
  const auto summary = summarize_flight(csv, FLIGHT, 2);
  ASSERT_TRUE(summary.distance_flown.has_value());
  EXPECT_DOUBLE_EQ(*summary.distance_flown, 5.0);
  const auto figures = band_figures(csv, FLIGHT, TIMES, band_rows(4, 0, TIMES.size()));
  ASSERT_TRUE(figures.distance_m.has_value());
  EXPECT_DOUBLE_EQ(*figures.distance_m, *summary.distance_flown);
}

TEST(BandFigures, ALineWithoutAFiniteValueInTheBandHasNoFigures) {
  const std::vector<double> values = {NAN_VALUE, std::numeric_limits<double>::infinity(), 3.0};
  EXPECT_FALSE(value_figures(values, {0, 1}).has_value());
  const auto last = value_figures(values, {0, 2});
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->low, 3.0);
  EXPECT_EQ(last->mean, 3.0);
  EXPECT_FALSE(value_figures(std::span<const double>(), {0, 0}).has_value())
      << "a flight without rows";
}

}  // namespace
}  // namespace skyvane
