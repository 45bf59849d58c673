// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_offset.h"

#include "video/video_sync.h"

namespace skyvane::review {

// Gathers the clock facts of an opened video and its path and passes on the best guess's start and
// method, or nothing without one.
std::optional<VideoStartGuess> guess_video_start(const video::VideoInfo& info,
                                                 const std::filesystem::path& path) {
  const auto best = video::best_clock_guess(video::clock_facts(info, path));
  if (!best) return std::nullopt;
  return VideoStartGuess{best->start_ms, best->method};
}

}  // namespace skyvane::review
