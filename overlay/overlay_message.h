// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's message: one JSON object with the newest state, as the pages read it.

#include <cstddef>
#include <span>
#include <string>

#include "overlay/overlay_state.h"

namespace skyvane {

// One line of JSON without a newline, keys in a fixed order: first the telemetry's
// members (telemetry/telemetry_json.h), the same a JSON forwarding target gets, then
//   battery_cells: the pack's cells as guessed (null before a voltage came);
//   flight_time_s, top_speed_mps: of the flight so far.
// Each number is the shortest text that reads back as the same float32 (or double for
// the tracking's values); a value that is not finite is null, as JSON has no NaN.
// With laps (gates are known) the lap timer follows:
//   lap: the lap in progress within its flight; lap_time: its running time;
//   last_lap, best_lap: times of timed laps; delta_to_best: by gate (LiveLapTimer);
//   split, split_time: the last split gate the lap passed and its time there;
//   laps_done: how many laps were timed, so a page can tell a new lap from the same;
//   last_lap_number: the last timed lap's number within its flight;
// times in s as the shortest double text, null where not known yet.
// The lap list is not in it: see overlay_lap_list_message.
std::string overlay_message(const OverlayValues& values);

// What a page gets first when it connects: the session's timed laps, oldest first, as
// {"laps_done":N,"lap_list":[[number,time],...]}.
std::string overlay_lap_list_message(const OverlayLapList& laps);

}  // namespace skyvane
