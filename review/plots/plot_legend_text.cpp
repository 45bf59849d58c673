// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/plot_legend_text.h"

#include <QFontMetrics>
#include <cmath>

namespace skyvane::review {

// Formats cursor values and measures or shortens legend texts, each function working from its
// arguments alone.
QString plot_value_text(double value, int decimals) {
  if (!std::isfinite(value)) return QStringLiteral("\u2013");
  const QString text = QString::number(value, 'f', decimals);
  // The rounded text is tested, not the value: -0.04 to one decimal gives "-0.0", which parses as
  // zero and becomes "0.0".
  return text.toDouble() == 0.0 ? QString::number(0.0, 'f', decimals) : text;
}

int legend_text_width(const QFont& font, const QString& text) {
  return QFontMetrics(font)
             .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignCenter, text)
             .width() +
         1;
}

QString title_unit(const QString& title) { return title.section(QLatin1Char(' '), -1); }

QString short_line_name(const QString& name) { return name.size() > 2 ? name.left(1) : name; }

}  // namespace skyvane::review
