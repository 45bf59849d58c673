// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers typed on a command line: decimal digits and nothing else around them.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace skyvane {

// The number `text` spells in decimal, or nothing. std::from_chars keeps it strict: no
// white space, no "+", no "0x" (so "010" is ten, not eight), no "-" for an unsigned
// type (instead of a wrapped huge value), nothing out of the type's range; a floating
// value must also be finite ("inf" and "nan" are no values a program can run with).
template <typename T>
std::optional<T> number(std::string_view text) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  T value{};
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace skyvane
