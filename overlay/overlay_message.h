// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's message: one JSON object with the newest state, as the pages read it.

#include <string>

#include "analysis/lap_timer.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// One line of JSON without a newline: the telemetry's members in their fixed order
// (telemetry/telemetry_json.h), the same a JSON forwarding target gets.
// With `laps` (gates are known) the lap timer follows:
//   lap: the lap in progress within its flight; lap_time: its running time;
//   last_lap, best_lap: times of timed laps; delta_to_best: by gate (LiveLapTimer);
//   laps_done: how many laps were timed, so a page can tell a new lap from the same;
// times in s as the shortest double text, null where not known yet.
std::string overlay_message(const TelemetryUpdate& update, const LiveLaps* laps = nullptr);

}  // namespace skyvane
