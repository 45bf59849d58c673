// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small 8-bit grey copy of a video frame, row by row with no padding: what the
// motion measure reads. The decoder makes them; tests draw them.

#include <cstdint>
#include <vector>

namespace skyvane::video {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // width * height, top row first

  std::uint8_t at(int x, int y) const noexcept {
    return bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
  }
  bool is_whole() const noexcept {
    return width > 0 && height > 0 &&
           bytes.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};

}  // namespace skyvane::video
