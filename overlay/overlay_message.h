// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's message: one JSON object with the newest state, as the pages read it.

#include <string>

#include "analysis/lap_timer.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// One line of JSON without a newline, keys in a fixed order:
//   sim_time, throttle, yaw, pitch, roll, altitude_m, battery_v: the datagram's float32
//     values (altitude is the position's Y);
//   battery_pct: the datagram's charge fraction times 100, in float32;
//   speed_mps, distance_to_start_m: the flight tracking's doubles.
// Each number is the shortest text that reads back as the same float32 (or double for
// the tracking's values); a value that is not finite is null, as JSON has no NaN.
// With `laps` (gates are known) the lap timer follows:
//   lap: the lap in progress within its flight; lap_time: its running time;
//   last_lap, best_lap: times of timed laps; delta_to_best: by gate (LiveLapTimer);
//   laps_done: how many laps were timed, so a page can tell a new lap from the same;
// times in s as the shortest double text, null where not known yet.
std::string overlay_message(const TelemetryUpdate& update, const LiveLaps* laps = nullptr);

}  // namespace skyvane
