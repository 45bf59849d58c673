// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_offset.h"

#include <chrono>
#include <system_error>

#include "platform/utf8_path.h"
#include "video/sync/clock_guess.h"

namespace skyvane::review {

std::optional<VideoStartGuess> guess_video_start(const video::VideoInfo& info,
                                                 const std::filesystem::path& path) {
  video::VideoClockFacts facts;
  facts.file_name = utf8_name(path.filename());
  // The zone OBS named the file in, from the video floor's own reading of the name as
  // local time: the same name read as UTC differs from it by just that.
  if (info.name_time_ms) {
    if (const auto as_utc = video::guess_from_file_name(facts.file_name, 0)) {
      facts.utc_offset_ms = as_utc->start_ms - *info.name_time_ms;
    }
  }
  facts.creation_ms = info.creation_time_ms;
  facts.creation_precision = info.container.find("matroska") != std::string::npos
                                 ? video::CreationPrecision::MILLISECONDS
                                 : video::CreationPrecision::SECONDS;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (!ec) {
    // The file clock's epoch differs between systems: its own conversion knows which.
    const auto system = std::chrono::file_clock::to_sys(written);
    facts.modified_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
  }
  if (info.duration_ms > 0) facts.duration_ms = info.duration_ms;
  const auto best = video::best_clock_guess(facts);
  if (!best) return std::nullopt;
  return VideoStartGuess{best->start_ms, best->method};
}

}  // namespace skyvane::review
