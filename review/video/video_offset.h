// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first guess of where a screen recording starts on the recording's clock, from the
// clocks alone: the one place a finer guess (from the picture's motion) would go.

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

// The container's creation time, else the time in an OBS-style file name, else the
// file's modification time less its duration (a recorder writes last as it stops).
// Nothing when the file's time cannot be read either.
std::optional<VideoStartGuess> guess_video_start(const video::VideoInfo& info,
                                                 const std::filesystem::path& path);

}  // namespace skyvane::review
