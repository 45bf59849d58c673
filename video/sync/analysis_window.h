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

// 15 s: at the slowest 1080p60 decoding measured (90 frames a second a core, 1.9x on
// two threads) that is about 5.3 s of decoding, and the arithmetic 0.2 s, well inside
// the 10 s a sync may take; the tests find the offset to the frame from 10 s.
inline constexpr double DEFAULT_ANALYSIS_WINDOW_MS = 15'000;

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
