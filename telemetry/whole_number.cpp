// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/whole_number.h"

#include <algorithm>

namespace skyvane {
namespace {

// Turns typed text into a canonical digit string first and into a long only when a range is asked
// for, so parsing itself never overflows.
bool is_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view trim(std::string_view text) noexcept {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<WholeNumber> parse_whole_number(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign fails here, and so does "+ 5", because trimming ran before the sign was removed.
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) {
    return std::nullopt;
  }
  // "-007" becomes "7" with its sign; "-0" has no nonzero digit and keeps the defaults, an
  // unsigned "0".
  const auto first = text.find_first_not_of('0');
  WholeNumber number;
  if (first != std::string_view::npos) {
    number.digits = std::string(text.substr(first));
    number.negative = negative;
  }
  return number;
}

std::optional<long> WholeNumber::in_range(long lo, long hi) const {
  if (negative) {
    return std::nullopt;
  }
  // Nine digits reach at most 999999999, which fits even a 32-bit long, so std::stol cannot throw
  // out_of_range.
  if (digits.size() > 9) {
    return std::nullopt;
  }
  const long value = std::stol(digits);
  if (value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

}  // namespace skyvane
