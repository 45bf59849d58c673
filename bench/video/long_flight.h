// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ten-minute 1080p60 H.264 screen recording of the tests' synthetic flight and the
// telemetry recording it goes with, made once in the temporary folder and kept for the
// next run: what a pilot's whole session looks like to the video floor and the sync.

#include <cstdint>
#include <filesystem>

namespace skyvane::bench {

struct LongFlight {
  std::filesystem::path video;  // skyvane-bench-10min-1080p60.mkv
  std::filesystem::path csv;    // 620 s of gyro at 500 rows a second
  // The recording's Timestamp at the video's first frame: what the sync must find.
  std::int64_t true_start_unix_ms = 0;
};

inline constexpr int LONG_FLIGHT_FPS = 60;
inline constexpr int LONG_FLIGHT_SECONDS = 600;

// Makes the files on the first call (a few minutes: x264 "ultrafast" on four threads);
// throws std::runtime_error, saying what failed, when they cannot be made.
const LongFlight& long_flight();

}  // namespace skyvane::bench
