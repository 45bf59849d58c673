// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in the JSON texts of the analysis: what a program reads back is the very
// double that was computed, so nothing is rounded for show.

#include <optional>
#include <string>

namespace skyvane {

// The shortest text that reads back as `value` (std::to_chars), or "null" for a value
// that is not finite: JSON has no NaN or infinity.
std::string json_number(double value);
std::string json_number(const std::optional<double>& value);

// Appends the same text to `out`, without a string of its own for each number.
void append_json_number(std::string& out, double value);

}  // namespace skyvane
