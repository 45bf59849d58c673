// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry's values as JSON members, as the stream overlay and the JSON forwarding
// both send them, so that a page and another program read the same keys and numbers.

#include <cstddef>
#include <string>
#include <string_view>

#include "telemetry/flight_tracker.h"

namespace skyvane {

// Appends `"key":number`. Each number is the shortest text that reads back as the same
// value in its own type (a float32 from the datagram prints as "0.25", not as the 17
// digits of its widened double); a value that is not finite is null, as JSON has no NaN.
void append_json_member(std::string& out, std::string_view key, float value);
void append_json_member(std::string& out, std::string_view key, double value);
void append_json_member(std::string& out, std::string_view key, std::size_t value);
// Appends `"key":null`.
void append_json_null(std::string& out, std::string_view key);

// The values those members carry, in the types they are written in:
//   sim_time, throttle, yaw, pitch, roll, altitude_m, battery_v: the datagram's float32
//     values (altitude is the position's Y);
//   battery_pct: the datagram's charge fraction times 100, in float32;
//   speed_mps, distance_to_start_m: the flight tracking's doubles.
struct TelemetryJsonValues {
  float sim_time = 0.0f;
  float throttle = 0.0f;  // 0 to 1
  float yaw = 0.0f;       // -1 to 1, as pitch and roll
  float pitch = 0.0f;
  float roll = 0.0f;
  double speed_mps = 0.0;
  float altitude_m = 0.0f;
  float battery_v = 0.0f;
  float battery_pct = 0.0f;  // 0 to 100
  double distance_to_start_m = 0.0;
};

TelemetryJsonValues telemetry_json_values(const TelemetryUpdate& update);

// Appends the members, comma-separated, without braces, keys in the order above.
void append_telemetry_members(std::string& out, const TelemetryJsonValues& values);
void append_telemetry_members(std::string& out, const TelemetryUpdate& update);

// One JSON object of those members, without a newline.
std::string telemetry_json(const TelemetryUpdate& update);

}  // namespace skyvane
