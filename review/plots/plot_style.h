// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's plots in the live window's dark colours.

#include <QColor>

class QCPAxis;

namespace skyvane::review {

// Muted axis, ticks and labels, dotted grid; the zero line as given (the border colour
// unless a plot wants it to stand out).
void dark_axis(QCPAxis* axis, const QColor& zero_line);
void dark_axis(QCPAxis* axis);

}  // namespace skyvane::review
