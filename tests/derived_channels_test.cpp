// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/derived_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace skyvane {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

struct Cells {
  double time, height, voltage;
  double qx = 0, qy = 0, qz = 0, qw = 1;
};

SkyvaneCsv recording_of(const std::vector<Cells>& rows) {
  SkyvaneCsv csv;
  for (auto& column : csv.columns) column.assign(rows.size(), 0.0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    csv.columns[csv_column::SIM_TIME][r] = rows[r].time;
    csv.columns[csv_column::POS_Y][r] = rows[r].height;
    csv.columns[csv_column::BATTERY_VOLTAGE][r] = rows[r].voltage;
    csv.columns[csv_column::QUAT_X][r] = rows[r].qx;
    csv.columns[csv_column::QUAT_X + 1][r] = rows[r].qy;
    csv.columns[csv_column::QUAT_X + 2][r] = rows[r].qz;
    csv.columns[csv_column::QUAT_X + 3][r] = rows[r].qw;
  }
  return csv;
}

// Half-angle sine and cosine of a turn of `deg` degrees.
double s(double deg) { return std::sin(deg * std::numbers::pi / 360.0); }
double c(double deg) { return std::cos(deg * std::numbers::pi / 360.0); }

// Each case: a flight of a few rows, some of them outside it, and what the channel
// must give for the flight's rows.
TEST(DerivedChannels, EachChannelRowByRowOverTheFlightOnly) {
  struct Case {
    const char* name;
    std::vector<Cells> rows;
    FlightRows flight;
    DerivedChannel channel;
    int cells;
    std::vector<double> want;
  };
  const std::vector<Case> cases = {
      // Heights 0, 1, 3, 3, 7 at 0, 0.1, 0.2, 0.2, 0.4 s: the middle rows take the
      // slope between their neighbours, the repeated time counts once, the ends are
      // one-sided.
      {"vertical speed, central, a time seen twice",
       {{0.0, 0, 16}, {0.1, 1, 16}, {0.2, 3, 16}, {0.2, 3, 16}, {0.4, 7, 16}},
       {0, 5},
       DerivedChannel::VERTICAL_SPEED,
       4,
       {10, 15, 20, 20, 20}},
      // The rows before and after the flight (another flight's) take no part.
      {"vertical speed within the flight's rows",
       {{9.0, 100, 16}, {1.0, 2, 16}, {1.5, 1, 16}, {2.0, -1, 16}, {0.0, 500, 16}},
       {1, 4},
       DerivedChannel::VERTICAL_SPEED,
       4,
       {-2, -3, -4}},
      {"vertical speed of a single time is unknown",
       {{3.0, 1, 16}, {3.0, 2, 16}},
       {0, 2},
       DerivedChannel::VERTICAL_SPEED,
       4,
       {NAN_VALUE, NAN_VALUE}},
      // A height that is missing leaves the slopes that would use it unknown.
      {"vertical speed beside a missing height",
       {{0.0, 0, 16}, {1.0, NAN_VALUE, 16}, {2.0, 2, 16}, {3.0, 3, 16}, {4.0, 4, 16}},
       {0, 5},
       DerivedChannel::VERTICAL_SPEED,
       4,
       {NAN_VALUE, 1, NAN_VALUE, 1, 1}},
      {"voltage per cell of a 4S pack",
       {{0.0, 0, 16.8}, {0.1, 0, 14.8}, {0.2, 0, NAN_VALUE}},
       {0, 3},
       DerivedChannel::CELL_VOLTAGE,
       4,
       {4.2, 3.7, NAN_VALUE}},
      {"voltage per cell of a 6S pack",
       {{0.0, 0, 25.2}, {0.1, 0, 21.0}},
       {0, 2},
       DerivedChannel::CELL_VOLTAGE,
       6,
       {4.2, 3.5}},
      // 20° right side down, 30° nose up, 40° to the right: each in the pilot's signs,
      // the zero quaternion unknown.
      {"roll",
       {{0, 0, 16, 0, 0, s(-20), c(-20)}, {0, 0, 16, 0, 0, 0, 0}},
       {0, 2},
       DerivedChannel::ROLL_DEG,
       4,
       {20, NAN_VALUE}},
      {"pitch", {{0, 0, 16, s(-30), 0, 0, c(-30)}}, {0, 1}, DerivedChannel::PITCH_DEG, 4, {30}},
      {"yaw", {{0, 0, 16, 0, s(40), 0, c(40)}}, {0, 1}, DerivedChannel::YAW_DEG, 4, {40}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto got = derive_channel(recording_of(k.rows), k.flight, k.channel, k.cells);
    ASSERT_EQ(got.size(), k.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      if (std::isnan(k.want[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << got[i];
      } else {
        EXPECT_NEAR(got[i], k.want[i], 1e-9);
      }
    }
  }
}

TEST(DerivedChannels, CellCountFromTheFullPacksVoltage) {
  struct Case {
    double volts;
    int cells;
  };
  const Case cases[] = {
      {16.8, 4}, {15.0, 4}, {17.4, 4}, {12.6, 3}, {25.2, 6}, {22.2, 6},
      {4.2, 1},  {8.7, 2},  {0.0, 1},  {-5, 1},   {100, 8},  {NAN_VALUE, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.volts) + " V");
    EXPECT_EQ(estimate_cell_count(k.volts), k.cells);
  }
}

TEST(DerivedChannels, HighestVoltageOfTheFlightSkipsMissingCells) {
  const SkyvaneCsv csv =
      recording_of({{0, 0, 30.0}, {0, 0, NAN_VALUE}, {0, 0, 16.7}, {0, 0, 16.8}, {0, 0, 99}});
  EXPECT_DOUBLE_EQ(highest_voltage(csv, {1, 4}), 16.8);
  EXPECT_TRUE(std::isnan(highest_voltage(csv, {1, 2})));
}

}  // namespace
}  // namespace skyvane
