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

// What the dashboard says under which caption, and before any update: every window that
// shows these texts lays them out its own way from this one table, so their captions
// and idle texts never drift apart. Captions and idle texts are UTF-8.
struct DashboardLine {
  const char* caption;
  const char* idle_text;
  LiveText DashboardTexts::*text;
};

struct DashboardSection {
  const char* heading;
  std::array<DashboardLine, 4> lines;
};

// The four sections of values, in the dashboard's reading order.
inline constexpr std::array<DashboardSection, 4> DASHBOARD_SECTIONS{{
    {"SIMULATION & SPEED",
     {{{"Simulation Time:", "0.000 s", &DashboardTexts::time},
       {"Speed Magnitude (m/s):", "0.00 m/s", &DashboardTexts::speed_mps},
       {"Speed Magnitude (km/h):", "0.00 km/h", &DashboardTexts::speed_kmh},
       {"Distance to Start:", "0.00 m", &DashboardTexts::distance}}}},
    {"KINEMATICS (METERS & M/S)",
     {{{"Position X:", "0.00 m", &DashboardTexts::pos_x},
       {"Position Y (Alt):", "0.00 m", &DashboardTexts::pos_y},
       {"Position Z:", "0.00 m", &DashboardTexts::pos_z},
       {"Start Point:", "(X, Y, Z)", &DashboardTexts::start_pos}}}},
    {"ATTITUDE & GYRO RATES",
     {{{"Quaternion (X,Y,Z,W):", "(0.00, 0.00, 0.00, 1.00)", &DashboardTexts::quat},
       {"Gyro Roll Rate:", "0.00 °/s", &DashboardTexts::gyro_roll},
       {"Gyro Pitch Rate:", "0.00 °/s", &DashboardTexts::gyro_pitch},
       {"Gyro Yaw Rate:", "0.00 °/s", &DashboardTexts::gyro_yaw}}}},
    {"BATTERY & MOTORS",
     {{{"Battery Voltage:", "0.00 V", &DashboardTexts::voltage},
       {"Battery Charge %:", "0.0%", &DashboardTexts::charge},
       {"M1 / M2 RPM:", "0 / 0", &DashboardTexts::motor12},
       {"M3 / M4 RPM:", "0 / 0", &DashboardTexts::motor34}}}},
}};

// The sticks' section: its heading, the sticks' captions in the order of
// DashboardTexts::stick_text, and what each says before any update.
inline constexpr const char* DASHBOARD_STICK_HEADING = "FLIGHT CONTROLLER STICK INPUTS (%)";
inline constexpr std::array<const char*, 4> DASHBOARD_STICKS{
    "Throttle:", "Yaw:", "Pitch:", "Roll:"};
inline constexpr const char* DASHBOARD_STICK_IDLE_TEXT = "0.0%";

}  // namespace skyvane
