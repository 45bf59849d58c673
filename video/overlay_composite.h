// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing an overlay picture onto a video picture, both four bytes a pixel in memory
// order R, G, B, A; the overlay's alpha is not premultiplied.

#include <cstdint>

namespace skyvane::video {

// out = overlay * a + under * (1 - a) for each pixel, written into `under` (whose alpha
// is left opaque). Rows of both are `width` pixels, `stride` bytes apart.
void composite_over(std::uint8_t* under, int under_stride, const std::uint8_t* overlay,
                    int overlay_stride, int width, int height);

}  // namespace skyvane::video
