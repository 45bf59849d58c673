// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/plot_value_text.h"

#include <cmath>

namespace skyvane::review {

// Turns a number into legend text, testing for zero after rounding: -0.004 to two decimals gives
// "0.00", -0.006 gives "-0.01".
QString plot_value_text(double value, int decimals) {
  if (!std::isfinite(value)) return QStringLiteral("\u2013");
  const QString text = QString::number(value, 'f', decimals);
  return text.toDouble() == 0.0 ? QString::number(0.0, 'f', decimals) : text;
}

}  // namespace skyvane::review
