// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global motion of the picture between two consecutive frames: its shift and its
// turn. Two square windows, one in the left half and one in the right half of the
// frame at mid height, are phase-correlated each on its own: their mean shift is the
// picture's shift, and the difference of their vertical shifts over the distance
// between them is its turn (a turn by a small angle a moves a point at x from the
// centre by a * x vertically). Two windows cost less than a whole-frame window and a
// turn search, and a turn of a few degrees a frame still leaves each window's shift
// clean.
//
// Not thread-safe: a MotionMeter keeps its correlator's buffers; one per thread.

#include <optional>

#include "video/sync/grey_image.h"
#include "video/sync/phase_correlation.h"

namespace skyvane::video {

struct FrameMotion {
  double dx_px = 0;     // + to the right
  double dy_px = 0;     // + downwards
  double turn_rad = 0;  // + clockwise as seen on the screen
  // 0..1: the weaker window's peak height. Near 0 for a cut, a black or flat frame, a
  // menu that covers the picture, or frames of another size.
  double quality = 0;
};

// What a frame's windows look like to the correlator: made once per frame.
struct FrameLook {
  int width = 0;
  int height = 0;
  Spectrum left;
  Spectrum right;
};

class MotionMeter {
 public:
  // For frames of width x height; windows of the largest power of two that fits half
  // the width and the height, at most 128 (64 for a 160x90 copy).
  MotionMeter(int width, int height);

  // Whether the frames are large enough to measure (at least 16 px wide and 8 high).
  bool can_measure() const noexcept { return side_ >= 8; }
  int window_side() const noexcept { return side_; }
  double window_distance_px() const noexcept { return distance_; }

  // The frame's look, or nothing when it is not of the meter's size or too small.
  std::optional<FrameLook> look(const GreyImage& frame);
  FrameMotion compare(const FrameLook& from, const FrameLook& to);

 private:
  int width_;
  int height_;
  int side_;
  double distance_;
  std::optional<PhaseCorrelator> correlator_;
};

// The motion from `from` to `to`, for one pair (a series shares each frame's look).
FrameMotion frame_motion(const GreyImage& from, const GreyImage& to);

}  // namespace skyvane::video
