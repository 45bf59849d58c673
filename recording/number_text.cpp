// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace skyvane {

// Writes doubles as fixed-point text. write_fixed() converts into a local buffer first, because
// the padding goes in front and its size is known only once the digits are counted; fixed_text()
// wraps it to return a string. The room is checked before the first byte goes out, so a nullptr
// result leaves the caller's buffer untouched.
char* write_fixed(char* first, char* last, double value, int decimals, int width) noexcept {
  decimals = std::clamp(decimals, 0, NUMBER_TEXT_MAX_DECIMALS);
  std::array<char, NUMBER_TEXT_MAX_CHARS> text;
  char* end = nullptr;
  if (std::isnan(value)) {
    // to_chars writes "-nan" for a NaN with its sign bit set (inf - inf on x86).
    std::memcpy(text.data(), "nan", 3);
    end = text.data() + 3;
  } else {
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) {
      return nullptr;
    }
    end = result.ptr;
  }
  const auto length = static_cast<std::size_t>(end - text.data());
  // The sign test must come before the cast, or a negative width would turn into a huge one.
  // "3.50" at width 8 gets 4 spaces.
  const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > length
                                  ? static_cast<std::size_t>(width) - length
                                  : 0;
  if (static_cast<std::size_t>(last - first) < padding + length) {
    return nullptr;
  }
  std::memset(first, ' ', padding);
  std::memcpy(first + padding, text.data(), length);
  return first + padding + length;
}

std::string fixed_text(double value, int decimals, int width) {
  std::array<char, NUMBER_TEXT_MAX_CHARS + 64> buffer;
  const int w = std::clamp(width, 0, 64);
  char* end = write_fixed(buffer.data(), buffer.data() + buffer.size(), value, decimals, w);
  std::string text(buffer.data(), end != nullptr ? end : buffer.data());
  // The buffer has 64 characters to spare, so wider padding is finished here: at width 100, "3.50"
  // arrives 64 long and gets 36 more spaces.
  if (width > w && static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace skyvane
