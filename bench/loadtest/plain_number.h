// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load tool's own number texts, written apart from the program's so that a receiver
// built on them measures what a lean recorder costs, not what the program's formatter
// costs: fixed notation with `decimals` digits, rounded half to even from the exact
// binary value, "-" kept on a negative that rounds to zero, "nan", "inf", "-inf". The
// row check compares every row written with it against the program's bytes.

namespace skyvane::loadtest {

// Most decimals plain_fixed takes; more are cut to this.
inline constexpr int PLAIN_MAX_DECIMALS = 9;

// Writes the text at `out`, which must have room for 330 characters; returns its end.
char* plain_fixed(char* out, double value, int decimals) noexcept;

}  // namespace skyvane::loadtest
