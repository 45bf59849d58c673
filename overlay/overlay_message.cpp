// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_message.h"

#include "telemetry/telemetry_json.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace skyvane {
namespace {

// Builds the two JSON texts an overlay page reads, appending to one string with the commas between
// members written by hand. The state message opens with the telemetry's members, then adds the
// flight's and, if the state carries a lap timer, the laps'. The lap list message is a separate
// object that gives a new page its history. An empty optional keeps its key and becomes null.
template <typename T>
void append_optional(std::string& out, std::string_view key, const std::optional<T>& value) {
  if (value) {
    append_json_member(out, key, *value);
  } else {
    append_json_null(out, key);
  }
}

}  // namespace

std::string overlay_message(const OverlayValues& s) {
  std::string out;
  out.reserve(400);
  out += '{';
  append_telemetry_members(out, s);
  out += ',';
  const auto& cells = s.flight.battery_cells;
  append_optional(
      out, "battery_cells",
      cells ? std::optional<std::size_t>(static_cast<std::size_t>(*cells)) : std::nullopt);
  out += ',';
  append_json_member(out, "flight_time_s", s.flight.flight_time_s);
  out += ',';
  append_json_member(out, "top_speed_mps", s.flight.top_speed_mps);
  // Without a lap timer the lap keys are left out altogether, which differs from null: the page
  // hides its lap panel when `lap` is undefined and writes "-" when it is null.
  if (const auto& laps = s.laps) {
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
    append_optional(out, "split", laps->split);
    out += ',';
    append_optional(out, "split_time", laps->split_time);
    out += ',';
    append_json_member(out, "laps_done", laps->laps_done);
    out += ',';
    append_optional(out, "last_lap_number", laps->last_lap_number);
  }
  out += '}';
  return out;
}

std::string overlay_lap_list_message(const OverlayLapList& list) {
  std::string out = "{";
  append_json_member(out, "laps_done", list.laps_done);
  out += ",\"lap_list\":[";
  for (std::size_t k = 0; k < list.count; ++k) {
    const OverlayLap& lap = list.laps[k];
    // The first entry follows '[' directly and later ones follow ']', so two laps give
    // [[1,12.5],[2,12.25]] and an empty list stays [].
    if (out.back() != '[') out += ',';
    // Room for either number: the shortest text of a double takes at most 24 characters.
    char text[32];
    out += '[';
    out.append(text, std::to_chars(text, text + sizeof text, lap.number).ptr);
    out += ',';
    // to_chars would write "inf" or "nan" here, which JSON.parse rejects along with the whole
    // message.
    if (std::isfinite(lap.time_s)) {
      out.append(text, std::to_chars(text, text + sizeof text, lap.time_s).ptr);
    } else {
      out += "null";
    }
    out += ']';
  }
  out += "]}";
  return out;
}

}  // namespace skyvane
