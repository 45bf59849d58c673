// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/csv_format.h"

#include <charconv>
#include <cstring>

namespace skyvane {
namespace {

// Turns telemetry updates into CSV text, driven by one table of column groups. A group ties its
// header names to the number of decimals and to a function that fetches its values.
// make_csv_header() and make_csv_row() walk the same table in the same order, which keeps names
// and cells aligned. Rows are formatted in a buffer the caller supplies; the string overload
// brings its own and copies the result.
constexpr std::array<std::string_view, 1> TIMESTAMP = {"Timestamp"};
constexpr std::array<std::string_view, 1> SIM_TIME = {"SimTime"};
constexpr std::array<std::string_view, 3> POSITION = {"PosX", "PosY", "PosZ"};
constexpr std::array<std::string_view, 4> START_POS = {"StartPosX", "StartPosY", "StartPosZ",
                                                       "DistanceToStart"};
constexpr std::array<std::string_view, 3> VELOCITY = {"VelX", "VelY", "VelZ"};
constexpr std::array<std::string_view, 2> SPEED = {"Speed_mps", "Speed_kmh"};
constexpr std::array<std::string_view, 4> ATTITUDE = {"QuatX", "QuatY", "QuatZ", "QuatW"};
constexpr std::array<std::string_view, 3> GYRO = {"GyroRoll", "GyroPitch", "GyroYaw"};
constexpr std::array<std::string_view, 4> INPUTS = {"InputThrottle", "InputYaw", "InputPitch",
                                                    "InputRoll"};
constexpr std::array<std::string_view, 2> BATTERY = {"BatteryVoltage", "ChargePercent"};
constexpr std::array<std::string_view, 4> MOTORS = {"M1_RPM", "M2_RPM", "M3_RPM", "M4_RPM"};

// `out` must have room for N values. Elements keep their order, so the source array must be
// ordered as the group's header names are.
template <std::size_t N>
void copy(const std::array<double, N>& from, double* out) {
  std::memcpy(out, from.data(), sizeof(double) * N);
}

// A null function marks the timestamp group: its cell comes from the row's own time, not from the
// update. Every other function must fill as many values as its group has names, because
// make_csv_row() writes that many cells.
constexpr std::array<LogColumnGroup, LOG_COLUMN_GROUP_COUNT> GROUPS = {{
    {"Timestamp", TIMESTAMP, 0, nullptr},
    {"Sim Time", SIM_TIME, 4,
     [](const TelemetryUpdate& u, double* out) { out[0] = u.telemetry.time; }},
    {"Position", POSITION, 4,
     [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.position, out); }},
    {"Start Pos & Dist", START_POS, 4,
     [](const TelemetryUpdate& u, double* out) {
       copy(u.start_pos, out);
       // The distance takes the fourth place, where START_POS names it, after the start position.
       out[3] = u.distance;
     }},
    {"Velocity", VELOCITY, 4,
     [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.velocity, out); }},
    {"Speed", SPEED, 4,
     [](const TelemetryUpdate& u, double* out) {
       out[0] = u.speed_mps;
       out[1] = u.speed_kmh;
     }},
    {"Attitude", ATTITUDE, 4,
     [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.attitude, out); }},
    {"Gyro", GYRO, 4, [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.gyro, out); }},
    {"Inputs", INPUTS, 4,
     [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.input, out); }},
    {"Battery", BATTERY, 4,
     [](const TelemetryUpdate& u, double* out) {
       out[0] = u.telemetry.battery_voltage;
       out[1] = u.telemetry.charge_percent;
     }},
    {"Motors", MOTORS, 1,
     [](const TelemetryUpdate& u, double* out) { copy(u.telemetry.motor_rpm, out); }},
}};

constexpr std::size_t count_columns() {
  std::size_t n = 0;
  for (const auto& group : GROUPS) {
    n += group.headers.size();
  }
  return n;
}
// The groups add up to 1+1+3+4+3+2+4+3+4+2+4 = 31 names. Adding or dropping one without changing
// LOG_COLUMN_COUNT stops the build.
static_assert(count_columns() == LOG_COLUMN_COUNT);

// The most header names one group has: room for its values.
constexpr std::size_t MAX_GROUP_WIDTH = 4;

}  // namespace

const std::array<LogColumnGroup, LOG_COLUMN_GROUP_COUNT> LOG_COLUMNS = GROUPS;

std::string make_csv_header() {
  std::string line;
  for (const auto& group : LOG_COLUMNS) {
    for (const auto name : group.headers) {
      // True only before the first name, so the line begins "Timestamp,SimTime,PosX" with no
      // leading comma.
      if (!line.empty()) {
        line += ',';
      }
      line += name;
    }
  }
  line += '\n';
  return line;
}

// Writes the row into `out` and returns a view of it, which holds only as long as that buffer
// lives and is not written again.
std::string_view make_csv_row(const TelemetryUpdate& update, WallTime row_time,
                              CsvRowBuffer& out) noexcept {
  char* next = out.data();
  char* const last = out.data() + out.size();
  // Shared by all groups in turn. A narrow group leaves older values behind its own, but only the
  // first headers.size() entries are read.
  std::array<double, MAX_GROUP_WIDTH> values{};
  for (const auto& group : LOG_COLUMNS) {
    if (group.values == nullptr) {
      // duration_cast cuts toward zero: a reading of ...123.9999 ms is written 123.
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(row_time.time_since_epoch());
      // to_chars adds no closing null and ignores the locale; `ptr` is the place just after the
      // last digit, where the comma goes.
      next = std::to_chars(next, last, ms.count()).ptr;
      *next++ = ',';
      continue;
    }
    group.values(update, values.data());
    for (std::size_t i = 0; i < group.headers.size(); ++i) {
      // The buffer holds every cell at its longest, so write_fixed always fits.
      next = write_fixed(next, last, values[i], group.decimals);
      *next++ = ',';
    }
  }
  next[-1] = '\n';  // the last cell's comma becomes the line end
  return {out.data(), static_cast<std::size_t>(next - out.data())};
}

std::string make_csv_row(const TelemetryUpdate& update, WallTime row_time) {
  CsvRowBuffer buffer;
  // The view points into the local buffer, so the text is copied before the buffer goes away.
  return std::string(make_csv_row(update, row_time, buffer));
}

}  // namespace skyvane
