// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One live text of the dashboard, put together in a buffer of its own: no allocation.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "recording/number_text.h"

namespace skyvane {

class LiveText {
 public:
  // Room for the widest text: four numbers of any size (the quaternion) and the
  // short texts around them.
  static constexpr std::size_t CAPACITY = 4 * NUMBER_TEXT_MAX_CHARS + 64;

  // Appends Latin-1 text ("\xB0" is the degree sign).
  LiveText& text(std::string_view latin1) noexcept {
    const std::size_t n = std::min(latin1.size(), CAPACITY - length_);
    std::memcpy(buffer_.data() + length_, latin1.data(), n);
    length_ += n;
    return *this;
  }

  // Appends a number text: `decimals` decimals, padded on the left to `width`.
  LiveText& number(double value, int decimals, int width = 0) noexcept {
    char* end =
        write_fixed(buffer_.data() + length_, buffer_.data() + CAPACITY, value, decimals, width);
    if (end != nullptr) {
      length_ = static_cast<std::size_t>(end - buffer_.data());
    }
    return *this;
  }

  // The text so far, in Latin-1.
  std::string_view view() const noexcept { return {buffer_.data(), length_}; }

 private:
  std::array<char, CAPACITY> buffer_;
  std::size_t length_ = 0;
};

}  // namespace skyvane
