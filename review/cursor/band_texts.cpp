// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/band_texts.h"

#include <cmath>

#include "recording/number_text.h"

namespace skyvane::review {
namespace {

const QString DASH = QStringLiteral("\u2013");

QString number(double value, int decimals) {
  // Without this, fixed_text would put "nan" or "inf" in the pane.
  if (!std::isfinite(value)) return DASH;
  QString text = QString::fromStdString(fixed_text(value, decimals));
  // The rounded text is tested, not the value: -0.004 at two decimals gives "-0.00" and loses its
  // sign, -0.006 gives "-0.01" and keeps it.
  if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0.0) text.remove(0, 1);
  return text;
}

}  // namespace

QString band_seconds_text(double seconds) { return number(seconds, 3) + QStringLiteral(" s"); }

QString band_distance_text(std::optional<double> metres) {
  return metres ? number(*metres, 2) + QStringLiteral(" m") : DASH;
}

QString band_figures_text(const std::optional<ValueFigures>& figures, int decimals) {
  if (!figures) return DASH;
  // Each figure goes through number() by itself, so one that is not finite becomes a dash between
  // the slashes.
  return QStringLiteral("%1 / %2 / %3")
      .arg(number(figures->low, decimals), number(figures->high, decimals),
           number(figures->mean, decimals));
}

}  // namespace skyvane::review
