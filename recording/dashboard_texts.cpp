// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/dashboard_texts.h"

namespace skyvane {

void make_dashboard_texts(const TelemetryUpdate& update, DashboardTexts& out) noexcept {
  const TelemetrySample& s = update.telemetry;

  out.time.number(s.time, 3, 8).text(" s");
  out.speed_mps.number(update.speed_mps, 2, 8).text(" m/s");
  out.speed_kmh.number(update.speed_kmh, 2, 8).text(" km/h");
  out.distance.number(update.distance, 2, 8).text(" m");

  out.pos_x.number(s.position[0], 2, 8).text(" m");
  out.pos_y.number(s.position[1], 2, 8).text(" m");
  out.pos_z.number(s.position[2], 2, 8).text(" m");
  const auto& p = update.start_pos;
  out.start_pos.text("(")
      .number(p[0], 1, 5)
      .text(", ")
      .number(p[1], 1, 5)
      .text(", ")
      .number(p[2], 1, 5)
      .text(") m");

  const auto& q = s.attitude;
  out.quat.text("(")
      .number(q[0], 3)
      .text(", ")
      .number(q[1], 3)
      .text(", ")
      .number(q[2], 3)
      .text(", ")
      .number(q[3], 3)
      .text(")");
  out.gyro_roll.number(s.gyro[0], 2, 8).text(" \xB0/s");
  out.gyro_pitch.number(s.gyro[1], 2, 8).text(" \xB0/s");
  out.gyro_yaw.number(s.gyro[2], 2, 8).text(" \xB0/s");

  const auto& m = s.motor_rpm;
  out.voltage.number(s.battery_voltage, 2, 5).text(" V");
  // The sample holds a fraction: 0.875 reads "87.5%", and 1.0 reads "100.0%", one character past
  // the minimum width.
  out.charge.number(s.charge_percent * 100.0, 1, 4).text("%");
  out.motor12.text("M1: ").number(m[0], 0, 5).text(" | M2: ").number(m[1], 0, 5);
  out.motor34.text("M3: ").number(m[2], 0, 5).text(" | M4: ").number(m[3], 0, 5);

  for (std::size_t i = 0; i < out.stick_percent.size(); ++i) {
    // Kept as a number too, unrounded, for the bar; -0.5 gives -50.0 here and "-50.0%" below.
    out.stick_percent[i] = s.input[i] * 100.0;
    out.stick_text[i].number(out.stick_percent[i], 1, 5).text("%");
  }
}

}  // namespace skyvane
