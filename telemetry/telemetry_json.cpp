// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/telemetry_json.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace skyvane {
namespace {

// Turns one telemetry update into JSON text in two steps: the values are first picked and narrowed
// into a plain struct, then appended member by member to a string the caller owns. The public
// append functions for numbers are thin overloads over one template, so the argument's type
// decides how many digits are printed. Nothing here clears the string, so a caller can put its own
// members before or after these.
void append_key(std::string& out, std::string_view key) {
  out += '"';
  // The key goes in unescaped, so it must hold no quote, backslash or control character.
  out += key;
  out += "\":";
}

template <typename T>
void append_shortest(std::string& out, std::string_view key, T value) {
  append_key(out, key);
  if constexpr (std::is_floating_point_v<T>) {
    // to_chars would write "nan" or "inf" here, which a JSON parser rejects.
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
  }
  // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, and a
  // 64-bit count 20, so the conversion fits and result.ec needs no test.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// Undoes the exact widening done at decoding: 0.1 sent as float32 prints as 0.1, not
// 0.10000000149011612.
float narrow(double value) { return static_cast<float>(value); }

}  // namespace

void append_json_member(std::string& out, std::string_view key, float value) {
  append_shortest(out, key, value);
}

void append_json_member(std::string& out, std::string_view key, double value) {
  append_shortest(out, key, value);
}

void append_json_member(std::string& out, std::string_view key, std::size_t value) {
  append_shortest(out, key, value);
}

void append_json_null(std::string& out, std::string_view key) {
  append_key(out, key);
  out += "null";
}

TelemetryJsonValues telemetry_json_values(const TelemetryUpdate& update) {
  const TelemetrySample& t = update.telemetry;
  TelemetryJsonValues v;
  v.sim_time = narrow(t.time);
  v.throttle = narrow(t.input[0]);
  v.yaw = narrow(t.input[1]);
  v.pitch = narrow(t.input[2]);
  v.roll = narrow(t.input[3]);
  v.speed_mps = update.speed_mps;
  v.altitude_m = narrow(t.position[1]);
  v.battery_v = narrow(t.battery_voltage);
  // A fraction of 0.25 gives 25.
  v.battery_pct = narrow(t.charge_percent) * 100.0f;
  v.distance_to_start_m = update.distance;
  return v;
}

void append_telemetry_members(std::string& out, const TelemetryJsonValues& v) {
  append_json_member(out, "sim_time", v.sim_time);
  out += ',';
  append_json_member(out, "throttle", v.throttle);
  out += ',';
  append_json_member(out, "yaw", v.yaw);
  out += ',';
  append_json_member(out, "pitch", v.pitch);
  out += ',';
  append_json_member(out, "roll", v.roll);
  out += ',';
  append_json_member(out, "speed_mps", v.speed_mps);
  out += ',';
  append_json_member(out, "altitude_m", v.altitude_m);
  out += ',';
  append_json_member(out, "battery_v", v.battery_v);
  out += ',';
  append_json_member(out, "battery_pct", v.battery_pct);
  out += ',';
  append_json_member(out, "distance_to_start_m", v.distance_to_start_m);
}

void append_telemetry_members(std::string& out, const TelemetryUpdate& update) {
  append_telemetry_members(out, telemetry_json_values(update));
}

std::string telemetry_json(const TelemetryUpdate& update) {
  std::string out;
  out.reserve(256);
  out += '{';
  append_telemetry_members(out, update);
  out += '}';
  return out;
}

}  // namespace skyvane
