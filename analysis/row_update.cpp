// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/row_update.h"

namespace skyvane {

// Fills an update from one recorded row by fixed 0-based column numbers, which must follow the
// recorder's order. The row must exist and columns 1 to 30 must have been read, since cell()
// indexes without a check.
TelemetryUpdate row_update(const SkyvaneCsv& csv, std::size_t row) noexcept {
  auto v = [&](std::size_t c) { return csv.cell(row, c); };
  TelemetryUpdate u;
  auto& s = u.telemetry;
  s.time = v(1);
  s.position = {v(2), v(3), v(4)};
  u.start_pos = {v(5), v(6), v(7)};
  u.distance = v(8);
  s.velocity = {v(9), v(10), v(11)};
  u.speed_mps = v(12);
  u.speed_kmh = v(13);
  s.attitude = {v(14), v(15), v(16), v(17)};
  s.gyro = {v(18), v(19), v(20)};
  s.input = {v(21), v(22), v(23), v(24)};
  s.battery_voltage = v(25);
  s.charge_percent = v(26);
  s.n_motors = 4;
  s.motor_rpm = {v(27), v(28), v(29), v(30)};
  return u;
}

}  // namespace skyvane
