// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts: how every shown or recorded number is written.
//
// Fixed-point with a given number of decimals, correctly rounded from the exact
// binary value (ties to even), no exponent, "." whatever the locale, the "-" kept
// when a negative value rounds to zero, "nan" for a NaN of either sign, "inf" and
// "-inf"; a width is a minimum, padded with spaces on the left, never a cut.

#include <cstddef>
#include <string>

namespace skyvane {

// Most decimals any caller asks for.
inline constexpr int NUMBER_TEXT_MAX_DECIMALS = 17;
// Room for any double in fixed notation: sign, 309 integer digits, point, decimals.
inline constexpr std::size_t NUMBER_TEXT_MAX_CHARS = 1 + 309 + 1 + NUMBER_TEXT_MAX_DECIMALS;

// Writes the text of `value` into [first, last) and returns the end of the text, or
// nullptr when it does not fit (nothing meaningful is written then). Bytes after the
// returned end, up to `last`, may be used as scratch: write what follows the text after
// it. No allocation. `decimals` is clamped to 0..NUMBER_TEXT_MAX_DECIMALS.
char* write_fixed(char* first, char* last, double value, int decimals, int width = 0) noexcept;

// The same text as a string.
std::string fixed_text(double value, int decimals, int width = 0);

}  // namespace skyvane
