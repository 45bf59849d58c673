// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/frame_motion.h"

#include <algorithm>
#include <tuple>

namespace skyvane::video {
namespace {

// Measures the shift and turn between two frames from two square windows. The meter fixes the
// window side once, look turns a frame into a pair of spectra, and compare sets two looks against
// each other. A side of 0 leaves correlator_ empty, and then look gives nothing and compare a zero
// motion.
constexpr int LARGEST_WINDOW = 128;
constexpr int SMALLEST_WINDOW = 8;

int window_for(int width, int height) {
  // Half the width, as two windows stand side by side: 160x90 gives a room of 80 and a side of 64.
  const int room = std::min({width / 2, height, LARGEST_WINDOW});
  int side = 1;
  while (side * 2 <= room) side *= 2;
  return side >= SMALLEST_WINDOW ? side : 0;
}

}  // namespace

MotionMeter::MotionMeter(int width, int height)
    : width_(width), height_(height), side_(window_for(width, height)), distance_(width / 2.0) {
  if (side_ > 0) {
    correlator_.emplace(static_cast<std::size_t>(side_), static_cast<std::size_t>(side_));
  }
}

std::optional<FrameLook> MotionMeter::look(const GreyImage& frame) {
  if (!correlator_ || !frame.is_whole() || frame.width != width_ || frame.height != height_) {
    return std::nullopt;
  }
  // Centred in each half of the width, at mid height.
  const int top = (height_ - side_) / 2;
  // At width 160 and side 64, left is 8 and right is 88: the centres are 80 px apart, which is
  // distance_.
  const int left = width_ / 4 - side_ / 2;
  const int right = (3 * width_) / 4 - side_ / 2;
  FrameLook l;
  l.width = width_;
  l.height = height_;
  std::tie(l.left, l.right) = correlator_->spectra(frame, left, right, top);
  return l;
}

FrameMotion MotionMeter::compare(const FrameLook& from, const FrameLook& to) {
  if (!correlator_ || from.width != width_ || to.width != width_ || from.height != height_ ||
      to.height != height_) {
    return {};
  }
  const auto [l, r] = correlator_->shifts(from.left, to.left, from.right, to.right);
  FrameMotion m;
  m.dx_px = 0.5 * (l.dx + r.dx);
  m.dy_px = 0.5 * (l.dy + r.dy);
  // With l.dy = -2 and r.dy = 2 over 80 px the turn is 0.05 rad, while dy_px cancels to 0.
  m.turn_rad = (r.dy - l.dy) / distance_;
  m.quality = std::min(l.quality, r.quality);
  return m;
}

FrameMotion frame_motion(const GreyImage& from, const GreyImage& to) {
  MotionMeter meter(from.width, from.height);
  const auto a = meter.look(from);
  const auto b = meter.look(to);
  if (!a || !b) return {};
  return meter.compare(*a, *b);
}

}  // namespace skyvane::video
