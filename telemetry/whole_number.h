// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole numbers typed by the user (the port entry), of any number of digits.

#include <optional>
#include <string>
#include <string_view>

namespace skyvane {

// A whole number in canonical form: digits without leading zeros ("0" for zero),
// and a sign that is never set on zero.
struct WholeNumber {
  bool negative = false;
  std::string digits = "0";

  std::string to_string() const { return negative ? "-" + digits : digits; }
  // The value if it lies in [lo, hi] (both small non-negative bounds), else nothing.
  std::optional<long> in_range(long lo, long hi) const;
};

// Removes ASCII white space at both ends.
std::string_view trim(std::string_view text) noexcept;

// Parses an optional "+" or "-" followed by one or more decimal digits and nothing
// else, after trimming white space at both ends. No bound on the number of digits.
std::optional<WholeNumber> parse_whole_number(std::string_view text);

}  // namespace skyvane
