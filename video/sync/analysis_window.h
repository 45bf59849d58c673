// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which stretch of the video to decode for the sync: decoding is what the sync costs
// (seconds for 20 s of 1080p60), so only a window of it is looked at, where the gyro
// changes most. A steady turn tells nothing about the offset, since it looks the same
// shifted; a flick, a flip or a snap tells it to the frame.

#include <optional>

#include "video/sync/clock_guess.h"
#include "video/sync/gyro_track.h"

namespace skyvane::video {

struct VideoSpan {
  double begin_ms = 0;  // video time
  double end_ms = 0;
};

// The window of `window_ms` inside the video (`duration_ms` long, starting about at
// `guess`) where the gyro's rates change most, kept the guess's uncertainty away from
// the video's ends so that it lies inside the video whatever the true offset. The
// whole video when it is shorter; nothing when the recording has no rows under it.
std::optional<VideoSpan> choose_analysis_window(const GyroTrack& gyro, const ClockGuess& guess,
                                                double duration_ms, double window_ms);

}  // namespace skyvane::video
