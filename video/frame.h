// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded pictures as the floors above use them: plain buffers with their size and time,
// no FFmpeg type in sight.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace skyvane::video {

// Times are milliseconds from the video's first frame (its presentation time, rounded
// down), so the first frame is at 0 whatever the container's own clock says.
inline constexpr std::int64_t END_OF_VIDEO = std::numeric_limits<std::int64_t>::max();

// Four bytes a pixel in memory order R, G, B, A (QImage::Format_RGBA8888), rows `stride`
// bytes apart. The frame shows from pts_ms until end_ms (the next frame's time, or
// END_OF_VIDEO for the last one).
struct Frame {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::int64_t pts_ms = 0;
  std::int64_t end_ms = END_OF_VIDEO;
  std::vector<std::uint8_t> pixels;

  std::size_t bytes() const { return pixels.size(); }
};

// One byte of luma a pixel, rows `width` bytes apart: the small copies motion is
// measured on.
struct GreyFrame {
  int width = 0;
  int height = 0;
  std::int64_t pts_ms = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace skyvane::video
