// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture's motion as rates, one sample per pair of consecutive frames: what the
// offset fit lays over the gyro. A sample holds the rate over its pair's interval, so
// the fit compares it with the gyro's mean over the same interval, not one reading.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "video/frame.h"
#include "video/sync/frame_motion.h"
#include "video/sync/grey_image.h"

namespace skyvane::video {

struct TimedFrame {
  double pts_ms = 0;  // video time: 0 at the video's first frame
  GreyImage image;
};

struct MotionSample {
  double begin_ms = 0;  // the earlier frame's time (video time)
  double end_ms = 0;    // the later frame's
  double x_px_s = 0;
  double y_px_s = 0;
  double turn_rad_s = 0;
  double quality = 0;  // the pair's, 0..1
};

struct MotionSeries {
  std::vector<MotionSample> samples;
};

// Takes frames one at a time in presentation order, as a decoder gives them, keeping
// only the last frame's look. A frame not later than the one before it is left out;
// a frame of another size than the first gives its pairs quality 0.
class MotionSeriesBuilder {
 public:
  void add(double pts_ms, const GreyImage& frame);
  // A grey copy as the video floor decodes it (its header alone: no FFmpeg here).
  void add(const GreyFrame& frame);
  const MotionSeries& series() const noexcept { return series_; }
  MotionSeries take() { return std::move(series_); }

 private:
  std::optional<MotionMeter> meter_;
  std::optional<FrameLook> last_;
  double last_ms_ = 0;
  bool any_ = false;
  MotionSeries series_;
};

MotionSeries motion_series(std::span<const TimedFrame> frames);

}  // namespace skyvane::video
