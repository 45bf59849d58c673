// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/motion_series.h"

#include <utility>

namespace skyvane::video {

// Turns frames into motion rates: each accepted frame after the first is compared with the one
// before it and adds one sample. The first accepted frame fixes the meter's size.
void MotionSeriesBuilder::add(double pts_ms, const GreyImage& frame) {
  // Written as a negation so that a NaN time is dropped too; it also keeps the divisor below above
  // zero.
  if (any_ && !(pts_ms > last_ms_)) return;
  if (!meter_) meter_.emplace(frame.width, frame.height);
  std::optional<FrameLook> look = meter_->look(frame);
  if (any_) {
    MotionSample s;
    s.begin_ms = last_ms_;
    s.end_ms = pts_ms;
    if (last_ && look) {
      const FrameMotion m = meter_->compare(*last_, *look);
      // A shift of 2 px over 20 ms becomes 100 px/s.
      const double per_second = 1000.0 / (pts_ms - last_ms_);
      s.x_px_s = m.dx_px * per_second;
      s.y_px_s = m.dy_px * per_second;
      s.turn_rad_s = m.turn_rad * per_second;
      s.quality = m.quality;
    }
    series_.samples.push_back(s);
  }
  // Stored even when empty, so that last_ and last_ms_ describe the same frame.
  last_ = std::move(look);
  last_ms_ = pts_ms;
  any_ = true;
}

void MotionSeriesBuilder::add(const GreyFrame& frame) {
  // A copy of 14 KB for a 160x90 frame: nothing beside the frame's two transforms.
  add(static_cast<double>(frame.pts_ms), GreyImage{frame.width, frame.height, frame.pixels});
}

MotionSeries motion_series(std::span<const TimedFrame> frames) {
  MotionSeriesBuilder builder;
  for (const TimedFrame& f : frames) builder.add(f.pts_ms, f.image);
  return builder.take();
}

}  // namespace skyvane::video
