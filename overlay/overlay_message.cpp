// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_message.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace skyvane {
namespace {

// The shortest text that reads back as `value` in its own type: a float32 from the
// datagram prints as "0.25", not as the 17 digits of its widened double.
template <typename T>
void append_number(std::string& out, std::string_view key, T value) {
  out += '"';
  out += key;
  out += "\":";
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

template <typename T>
void append_optional(std::string& out, std::string_view key, const std::optional<T>& value) {
  if (value) {
    append_number(out, key, *value);
  } else {
    out += '"';
    out += key;
    out += "\":null";
  }
}

}  // namespace

std::string overlay_message(const OverlayValues& s) {
  std::string out;
  out.reserve(400);
  out += '{';
  append_number(out, "sim_time", s.sim_time);
  out += ',';
  append_number(out, "throttle", s.throttle);
  out += ',';
  append_number(out, "yaw", s.yaw);
  out += ',';
  append_number(out, "pitch", s.pitch);
  out += ',';
  append_number(out, "roll", s.roll);
  out += ',';
  append_number(out, "speed_mps", s.speed_mps);
  out += ',';
  append_number(out, "altitude_m", s.altitude_m);
  out += ',';
  append_number(out, "battery_v", s.battery_v);
  out += ',';
  append_number(out, "battery_pct", s.battery_pct);
  out += ',';
  append_number(out, "distance_to_start_m", s.distance_to_start_m);
  out += ',';
  append_optional(out, "battery_cells", s.flight.battery_cells);
  out += ',';
  append_number(out, "flight_time_s", s.flight.flight_time_s);
  out += ',';
  append_number(out, "top_speed_mps", s.flight.top_speed_mps);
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
    append_number(out, "laps_done", laps->laps_done);
    out += ',';
    append_optional(out, "last_lap_number", laps->last_lap_number);
  }
  out += '}';
  return out;
}

std::string overlay_lap_list_message(const OverlayLapList& list) {
  std::string out = "{";
  append_number(out, "laps_done", list.laps_done);
  out += ",\"lap_list\":[";
  for (std::size_t k = 0; k < list.count; ++k) {
    const OverlayLap& lap = list.laps[k];
    if (out.back() != '[') out += ',';
    char text[32];
    out += '[';
    out.append(text, std::to_chars(text, text + sizeof text, lap.number).ptr);
    out += ',';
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
