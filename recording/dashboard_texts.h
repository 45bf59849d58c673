// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live texts the dashboard shows for one update, built without the window: the
// window sets its labels from them, and they can be checked on their own.

#include <array>

#include "recording/live_text.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// Every text is Latin-1 ("\xB0" is the degree sign).
struct DashboardTexts {
  LiveText time;
  LiveText speed_mps;
  LiveText speed_kmh;
  LiveText distance;
  LiveText pos_x;
  LiveText pos_y;
  LiveText pos_z;
  LiveText start_pos;
  LiveText quat;
  LiveText gyro_roll;
  LiveText gyro_pitch;
  LiveText gyro_yaw;
  LiveText voltage;
  LiveText charge;
  LiveText motor12;
  LiveText motor34;
  // Throttle, yaw, pitch, roll (the order of the sample's input): each stick in
  // percent, the value its bar is set to, and the text beside the bar.
  std::array<double, 4> stick_percent{};
  std::array<LiveText, 4> stick_text;
};

// Fills `out`, which must be fresh, with the texts of `update`. No allocation; cannot
// fail: every double has a text, and no width cuts one.
void make_dashboard_texts(const TelemetryUpdate& update, DashboardTexts& out) noexcept;

}  // namespace skyvane
