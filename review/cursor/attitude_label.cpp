// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/attitude_label.h"

#include <cmath>

#include "analysis/attitude.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

QString degrees(double value) {
  return std::isfinite(value) ? QString::number(value, 'f', 1) + QChar(0x00B0)
                              : QStringLiteral("-");
}

}  // namespace

AttitudeLabel::AttitudeLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("attitude_label"));
  setAccessibleDescription(QStringLiteral("Roll, pitch and yaw at the cursor, in degrees"));
  setFont(mono_font(10, true));
  set_palette_colors(this, COLOR_GREEN, COLOR_BG);
  clear_attitude();
}

void AttitudeLabel::show_attitude(const Vec4& q) {
  const Euler e = euler_from_quaternion(q[0], q[1], q[2], q[3]);
  setText(QStringLiteral("Roll %1   Pitch %2   Yaw %3")
              .arg(degrees(e.roll_deg), degrees(e.pitch_deg), degrees(e.yaw_deg)));
}

void AttitudeLabel::clear_attitude() { setText(QStringLiteral("Roll -   Pitch -   Yaw -")); }

}  // namespace skyvane::review
