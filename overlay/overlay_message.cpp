// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_message.h"

#include <optional>
#include <string_view>

#include "telemetry/telemetry_json.h"

namespace skyvane {
namespace {

template <typename T>
void append_optional(std::string& out, std::string_view key, const std::optional<T>& value) {
  if (value) {
    append_json_member(out, key, *value);
  } else {
    append_json_null(out, key);
  }
}

}  // namespace

std::string overlay_message(const TelemetryUpdate& update, const LiveLaps* laps) {
  std::string out;
  out.reserve(320);
  out += '{';
  append_telemetry_members(out, update);
  if (laps) {
    out += ',';
    append_optional(out, "lap", laps->lap);
    out += ',';
    append_optional(out, "lap_time", laps->lap_time);
    out += ',';
    append_optional(out, "last_lap", laps->last_lap);
    out += ',';
    append_optional(out, "best_lap", laps->best_lap);
    out += ',';
    append_optional(out, "delta_to_best", laps->delta_to_best);
    out += ',';
    append_json_member(out, "laps_done", laps->laps_done);
  }
  out += '}';
  return out;
}

}  // namespace skyvane
