// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/overlay_composite.h"

#include <cstddef>

namespace skyvane::video {

void composite_over(std::uint8_t* under, int under_stride, const std::uint8_t* overlay,
                    int overlay_stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* u = under + static_cast<std::ptrdiff_t>(y) * under_stride;
    const std::uint8_t* o = overlay + static_cast<std::ptrdiff_t>(y) * overlay_stride;
    for (int x = 0; x < width; ++x, u += 4, o += 4) {
      const unsigned a = o[3];
      // Most of an overlay is clear or solid: those pixels need no arithmetic.
      if (a == 0) continue;
      if (a == 255) {
        u[0] = o[0];
        u[1] = o[1];
        u[2] = o[2];
      } else {
        const unsigned b = 255 - a;
        // (v + 128 + (v + 128) / 256) / 256 is v / 255 rounded, for v up to 255 * 255.
        for (int c = 0; c < 3; ++c) {
          const unsigned v = o[c] * a + u[c] * b + 128;
          u[c] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
        }
      }
      u[3] = 255;
    }
  }
}

}  // namespace skyvane::video
