// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the plots' legend rows: a value at the cursor, and what a row needs to fit
// its box.

#include <QFont>
#include <QString>

namespace skyvane::review {

// To `decimals`, locale-free; a missing value as a dash, not "nan", and one that rounds
// to zero as "0.0", not "-0.0", which would seem below zero.
QString plot_value_text(double value, int decimals);

// The width of `text` as a QCPItemText draws it in `font`, a pixel over for its rounding.
int legend_text_width(const QFont& font, const QString& text);

// "m/s" of "Speed m/s": the title's last word, or all of a title without a unit.
QString title_unit(const QString& title);

// What a narrow box calls a line: its first letter, where a name of more than two
// letters leaves no room ("M1" stays).
QString short_line_name(const QString& name);

}  // namespace skyvane::review
