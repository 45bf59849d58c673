// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value at the cursor as the plots' legends give it.

#include <QString>

namespace skyvane::review {

// To `decimals`, locale-free; a missing value as a dash, not "nan", and one that rounds
// to zero as "0.0", not "-0.0", which would seem below zero.
QString plot_value_text(double value, int decimals);

}  // namespace skyvane::review
