// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/flight_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/flight_split.h"
#include "tests/support/csv_rows.h"

namespace skyvane {
namespace {

namespace col = csv_column;
using test::csv_row;

// Cells of one hand-made row: time, position, distance to start, speed, gyro,
// throttle, voltage, charge.
struct Row {
  // Cells stay as text so that a row can spell "nan", "inf" or a huge exponent and have the parser
  // read it. ROWS and the overflow test fill the fields by position, so their order must match the
  // braces there.
  std::string t, x, y, z, dist, speed, roll, pitch, yaw, throttle, volt, charge;
};

std::string line(const Row& r) {
  // Each cell is paired with its column, so the order of the pairs need not follow the order of
  // the columns in the file.
  return csv_row({{col::SIM_TIME, r.t},
                  {col::POS_X, r.x},
                  {col::POS_Y, r.y},
                  {col::POS_Z, r.z},
                  {col::DISTANCE_TO_START, r.dist},
                  {col::SPEED_MPS, r.speed},
                  {col::GYRO_ROLL, r.roll},
                  {col::GYRO_PITCH, r.pitch},
                  {col::GYRO_YAW, r.yaw},
                  {col::INPUT_THROTTLE, r.throttle},
                  {col::BATTERY_VOLTAGE, r.volt},
                  {col::CHARGE_PERCENT, r.charge}});
}

// Three flights. The first has a row of NaN time (no new flight, nor after it) whose
// PosX is NaN but PosY finite; the game resets twice (time goes back).
const std::vector<Row> ROWS = {
    // t     x      y      z     dist   speed   roll   pitch  yaw    thr    volt    charge
    {"0.0", "0", "1", "0", "0", "0", "1", "-2", "3", "0.5", "16.8", "1.0"},
    {"0.5", "3", "5", "0", "5", "10", "-50", "20", "10", "0.7", "16.0", "0.9"},
    {"nan", "nan", "100", "1", "nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"},
    {"1.5", "3", "5", "12", "13", "12.5", "0", "0", "-60", "0.3", "15.5", "0.8"},
    {"0.25", "10", "2", "10", "0", "3", "5", "5", "5", "1.0", "14", "0.75"},
    {"1.25", "10", "2", "7", "3", "inf", "-7", "inf", "2", "0.0", "13.5", "0.7"},
    {"0.1", "nan", "nan", "nan", "nan", "nan", "nan", "nan", "-inf", "nan", "nan", "nan"},
};

// Sends ROWS through the real header and parser, so row i of the result is ROWS[i]. EXPECT_TRUE
// does not stop on a failed parse; std::get then throws std::bad_variant_access and ends the test.
SkyvaneCsv recording() {
  std::string text = make_csv_header();
  for (const Row& r : ROWS) text += line(r);
  auto read = parse_skyvane_csv(text, "hand.csv");
  EXPECT_TRUE(std::holds_alternative<SkyvaneCsv>(read));
  return std::get<SkyvaneCsv>(std::move(read));
}

TEST(FlightSplit, NewFlightWhereTimeGoesBack) {
  const SkyvaneCsv csv = recording();
  // Each pair is the first row and one past the last. Time falls from 1.5 to 0.25 at row 4 and
  // from 1.25 to 0.1 at row 6; comparisons with the NaN of row 2 are false, so nothing splits
  // there.
  EXPECT_EQ(split_flights(csv), (std::vector<FlightRows>{{0, 4}, {4, 6}, {6, 7}}));
  // No rows give no flights, rather than one empty flight.
  EXPECT_TRUE(split_flights(SkyvaneCsv{}).empty());
}

TEST(FlightSummary, EveryFigureOfEveryFlight) {
  const auto s = summarize_flights(recording());
  ASSERT_EQ(s.size(), 3U);

  EXPECT_EQ(s[0].flight, 1U);
  EXPECT_EQ(s[0].rows, 4U);
  EXPECT_EQ(s[0].sim_time_start, 0.0);
  EXPECT_EQ(s[0].sim_time_end, 1.5);
  EXPECT_EQ(s[0].duration, 1.5);
  // Only rows 0 to 1 make a usable step: (0,1,0) to (3,5,0) is sqrt(9 + 16) = 5.
  EXPECT_EQ(s[0].distance_flown, 5.0) << "the steps into and out of the NaN row are left out";
  EXPECT_EQ(s[0].top_speed_mps, 12.5);
  // 12.5 m/s times 3.6 is 45 km/h.
  EXPECT_DOUBLE_EQ(*s[0].top_speed_kmh, 45.0);
  EXPECT_EQ(s[0].max_altitude, 100.0) << "a finite PosY counts beside a NaN PosX";
  EXPECT_EQ(s[0].max_distance_from_start, 13.0);
  EXPECT_EQ(s[0].min_voltage, 15.5);
  // First charge less last, 1.0 - 0.8; the subtraction is rounded in binary, hence the tolerance.
  EXPECT_NEAR(*s[0].charge_used, 0.2, 1e-15);
  // The NaN row is left out of the divisor too: (0.5 + 0.7 + 0.3) / 3 = 0.5, where dividing by all
  // 4 rows would give 0.375.
  EXPECT_NEAR(*s[0].mean_throttle, 0.5, 1e-15);
  // The largest rate by size on any axis: the yaw of -60 beats the roll of -50.
  EXPECT_EQ(s[0].peak_gyro, 60.0);

  EXPECT_EQ(s[1].flight, 2U);
  EXPECT_EQ(s[1].rows, 2U);
  EXPECT_EQ(s[1].sim_time_start, 0.25);
  EXPECT_EQ(s[1].sim_time_end, 1.25);
  EXPECT_EQ(s[1].duration, 1.0);
  // Row 4 to row 5 moves z from 10 to 7. The jump from the last row of the first flight is not
  // counted.
  EXPECT_EQ(s[1].distance_flown, 3.0);
  EXPECT_EQ(s[1].top_speed_mps, 3.0) << "an infinite speed is left out";
  EXPECT_NEAR(*s[1].top_speed_kmh, 10.8, 1e-14);
  EXPECT_EQ(s[1].max_altitude, 2.0);
  EXPECT_EQ(s[1].max_distance_from_start, 3.0);
  EXPECT_EQ(s[1].min_voltage, 13.5);
  EXPECT_NEAR(*s[1].charge_used, 0.05, 1e-15);
  EXPECT_EQ(s[1].mean_throttle, 0.5);
  EXPECT_EQ(s[1].peak_gyro, 7.0) << "negative rates count by size; infinite ones not";

  // Nothing but a time: every other figure is none, and a one-row flight lasts 0 s.
  EXPECT_EQ(s[2].flight, 3U);
  EXPECT_EQ(s[2].rows, 1U);
  EXPECT_EQ(s[2].sim_time_start, 0.1);
  EXPECT_EQ(s[2].duration, 0.0);
  // The figures share one type, so pointers to members let a single loop check them all. The only
  // number here besides the time is a yaw of -inf, which must not become a peak.
  for (auto figure :
       {&FlightSummary::distance_flown, &FlightSummary::top_speed_mps,
        &FlightSummary::top_speed_kmh, &FlightSummary::max_altitude,
        &FlightSummary::max_distance_from_start, &FlightSummary::min_voltage,
        &FlightSummary::charge_used, &FlightSummary::mean_throttle, &FlightSummary::peak_gyro}) {
    EXPECT_EQ(s[2].*figure, std::nullopt);
  }
}

TEST(FlightSummary, FiguresThatWouldOverflowAreNone) {
  std::string text = make_csv_header();
  // The large cells are PosX, throttle and charge. Each fits a double, but the step in x, the
  // throttle sum and the charge difference all come to 2e308 in size, past the limit of about
  // 1.8e308.
  text += line({"0", "-1e308", "0", "0", "0", "0", "0", "0", "0", "1e308", "0", "-1e308"});
  text += line({"1", "1e308", "0", "0", "0", "0", "0", "0", "0", "1e308", "0", "1e308"});
  auto read = parse_skyvane_csv(text, "huge.csv");
  const auto s = summarize_flights(std::get<SkyvaneCsv>(read));
  ASSERT_EQ(s.size(), 1U);
  EXPECT_EQ(s[0].distance_flown, std::nullopt);
  // The mean itself, 1e308, would fit; it is the sum before the division that overflows.
  EXPECT_EQ(s[0].mean_throttle, std::nullopt);
  EXPECT_EQ(s[0].charge_used, std::nullopt);
  // One figure that overflows does not take the others with it.
  EXPECT_EQ(s[0].duration, 1.0);
}

}  // namespace
}  // namespace skyvane
