// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/attitude_label.h"

#include <algorithm>
#include <cmath>

#include "analysis/attitude.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

QString degrees(double value) {
  return std::isfinite(value) ? QString::number(value, 'f', 1) + QChar(0x00B0)
                              : QStringLiteral("-");
}

// A name and its figure are joined by a no-break space: a narrow pane wraps the line
// between two angles, never between "Yaw" and its figure.
QString angles(const QString& roll, const QString& pitch, const QString& yaw) {
  return QStringLiteral("Roll\u00a0%1   Pitch\u00a0%2   Yaw\u00a0%3").arg(roll, pitch, yaw);
}

}  // namespace

AttitudeLabel::AttitudeLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("attitude_label"));
  setAccessibleDescription(QStringLiteral("Roll, pitch and yaw at the cursor, in degrees"));
  setFont(mono_font(10, true));
  set_palette_colors(this, COLOR_GREEN, COLOR_BG);
  // The values' list sets the pane's width, which a line of angles widening with its
  // figures would move, and the plots and the Play button with it: they wrap instead.
  setWordWrap(true);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  clear_attitude();
}

void AttitudeLabel::show_attitude(const Vec4& q) {
  const Euler e = euler_from_quaternion(q[0], q[1], q[2], q[3]);
  setText(angles(degrees(e.roll_deg), degrees(e.pitch_deg), degrees(e.yaw_deg)));
}

int AttitudeLabel::heightForWidth(int width) const {
  const QString widest = angles(degrees(-180.0), degrees(-90.0), degrees(-180.0));
  const QMargins m = contentsMargins();
  const int inner = std::max(1, width - m.left() - m.right() - 2 * margin());
  const int wrapped =
      fontMetrics().boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, widest).height();
  return std::max(QLabel::heightForWidth(width), wrapped + m.top() + m.bottom() + 2 * margin());
}

void AttitudeLabel::clear_attitude() {
  setText(angles(QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")));
}

}  // namespace skyvane::review
