// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first guess of where a screen recording starts on the recording's clock, from the
// clocks alone (video/sync's clock guess): the one place a finer guess from the
// picture's motion against the gyro would go.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "video/video_file.h"

namespace skyvane::review {

struct VideoStartGuess {
  std::int64_t video_start_unix_ms = 0;
  std::string method;  // "creation time", "file name" or "file time"
};

// The most certain of the container's creation time, the time in an OBS-style file name
// and the file's modification time less its duration (a recorder writes last as it
// stops). Nothing when none of them can be had.
std::optional<VideoStartGuess> guess_video_start(const video::VideoInfo& info,
                                                 const std::filesystem::path& path);

}  // namespace skyvane::review
