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
  // The key is written as it stands, without JSON escaping, so it has to be a plain name like the
  // literals passed below.
  out += '"';
  out += key;
  out += "\":";
  // Has to come before to_chars, which would write infinities and NaN as words that a JSON parser
  // rejects, and the page would then drop the whole message.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so 32
  // always suffice and the result needs no error check. to_chars writes no terminating zero, hence
  // the append up to `result.ptr`.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// An empty value still writes its key, with null. The page hides its lap panel when "lap" is
// undefined, so leaving the key out would make the panel vanish whenever the lap is not known yet.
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

// Choosing float here also chooses the float version of append_number: 0.1f prints as 0.1, where
// its widened double would print as 0.10000000149011612.
float narrow(double value) { return static_cast<float>(value); }

}  // namespace

std::string overlay_message(const TelemetryUpdate& update, const LiveLaps* laps) {
  const TelemetrySample& t = update.telemetry;
  std::string out;
  // Only saves regrowth while appending; a longer message still fits, as the string grows by
  // itself.
  out.reserve(320);
  out += '{';
  append_number(out, "sim_time", narrow(t.time));
  out += ',';
  append_number(out, "throttle", narrow(t.input[0]));
  out += ',';
  append_number(out, "yaw", narrow(t.input[1]));
  out += ',';
  append_number(out, "pitch", narrow(t.input[2]));
  out += ',';
  append_number(out, "roll", narrow(t.input[3]));
  out += ',';
  append_number(out, "speed_mps", update.speed_mps);
  out += ',';
  append_number(out, "altitude_m", narrow(t.position[1]));
  out += ',';
  append_number(out, "battery_v", narrow(t.battery_voltage));
  out += ',';
  // Multiplied after narrowing and by a float constant, so the product stays a float. A double
  // constant would widen it and bring back the long digits. A fraction of 0.5 prints as 50.
  append_number(out, "battery_pct", narrow(t.charge_percent) * 100.0f);
  out += ',';
  append_number(out, "distance_to_start_m", update.distance);
  // Without `laps` these keys are missing altogether rather than null, and that is how the page
  // knows to keep its lap panel hidden.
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
    append_number(out, "laps_done", laps->laps_done);
  }
  out += '}';
  return out;
}

}  // namespace skyvane
