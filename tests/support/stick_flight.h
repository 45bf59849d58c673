// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated flight for overlay videos: laps round square_course(0) at 100 rows a
// second, the sticks held in one corner pattern each whole second of SimTime, so a
// frame's sticks say which second it shows.

#include <cmath>
#include <cstdint>
#include <string>

#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"
#include "tests/support/square_laps.h"

namespace skyvane::test {

struct StickPose {
  double throttle = 0;  // 0 to 1
  double yaw = 0;       // -1 to 1, as pitch and roll
  double pitch = 0;
  double roll = 0;
};

// The sticks during second `second` of SimTime: four corner patterns in turn.
inline StickPose stick_pose(int second) {
  static constexpr StickPose POSES[] = {
      {1, 1, 1, 1}, {0, -1, -1, -1}, {1, -1, 1, -1}, {0, 1, -1, 1}};
  return POSES[second % 4];
}

// Where the craft is `s` metres along a lap of the square (400 m) from the start/finish
// gate at (50, 0), flown anticlockwise as square_laps.h does.
inline std::pair<double, double> square_point(double s) {
  s = std::fmod(s, 400.0);
  if (s < 50) return {50 + s, 0};
  if (s < 150) return {100, s - 50};
  if (s < 250) return {100 - (s - 150), 100};
  if (s < 350) return {0, 100 - (s - 250)};
  return {s - 350, 0};
}

// `laps` laps of `lap_s` seconds each from SimTime 1 s (the first second flies up to the
// gate), then one second past it; Timestamp from `start_ms`.
inline std::string stick_flight_csv(int laps, double lap_s, std::int64_t start_ms = DAY_1_NOON_MS) {
  namespace col = csv_column;
  std::string text = make_csv_header();
  const int rows = int(std::lround((2 + laps * lap_s) * 100)) + 1;
  for (int i = 0; i < rows; ++i) {
    const double t = i / 100.0;
    const double along = t < 1 ? (t - 1) * 10 : (t - 1) * 400 / lap_s;
    const auto [x, z] = along < 0 ? std::pair{50 + along, 0.0} : square_point(along);
    const StickPose pose = stick_pose(int(std::floor(t)));
    const auto number = [](double v) { return std::to_string(v); };
    text += csv_row({{col::TIMESTAMP, std::to_string(start_ms + std::int64_t{i} * 10)},
                     {col::SIM_TIME, number(t)},
                     {col::POS_X, number(x)},
                     {col::POS_Z, number(z)},
                     {col::SPEED_MPS, number(400 / lap_s)},
                     {col::INPUT_THROTTLE, number(pose.throttle)},
                     {col::INPUT_THROTTLE + 1, number(pose.yaw)},
                     {col::INPUT_THROTTLE + 2, number(pose.pitch)},
                     {col::INPUT_THROTTLE + 3, number(pose.roll)},
                     {col::BATTERY_VOLTAGE, "16.2"},
                     {col::CHARGE_PERCENT, "0.9"}});
  }
  return text;
}

}  // namespace skyvane::test
