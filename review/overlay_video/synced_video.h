// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen recording an export puts under the overlay or times its subtitles by: the
// one the pilot named, or the one kept beside the recording (NAME.video.json), with
// where it starts on the recording's clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace skyvane::review {

struct SyncedVideo {
  std::filesystem::path path;
  std::int64_t video_start_unix_ms = 0;  // the recording's Timestamp at its first frame
  std::string method;                    // how that was found, as NAME.video.json says
};

// `video` when given: its start as NAME.video.json keeps it when that file names the same
// video, else guessed from its clocks. Without it, the first video NAME.video.json names
// (the first the pilot added); none when there is no such file. The failure's text for a video that
// cannot be read or a damaged sync file.
std::variant<std::optional<SyncedVideo>, std::string> synced_video(
    const std::filesystem::path& csv_path, const std::optional<std::filesystem::path>& video);

}  // namespace skyvane::review
