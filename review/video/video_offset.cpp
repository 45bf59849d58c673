// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_offset.h"

#include <chrono>
#include <system_error>

namespace skyvane::review {

std::optional<VideoStartGuess> guess_video_start(const video::VideoInfo& info,
                                                 const std::filesystem::path& path) {
  if (info.creation_time_ms) return VideoStartGuess{*info.creation_time_ms, "creation time"};
  if (info.name_time_ms) return VideoStartGuess{*info.name_time_ms, "file name"};
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  // The file clock's epoch differs between systems: its own conversion knows which.
  const auto system = std::chrono::file_clock::to_sys(written);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
  return VideoStartGuess{ms - info.duration_ms, "file time"};
}

}  // namespace skyvane::review
