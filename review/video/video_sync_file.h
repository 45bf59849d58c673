// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which screen recording goes with a recording, and how its clock lines up with the
// recording's, kept in a small JSON file beside it so the pilot lines them up once.
//
// For "flight.csv" the file is "flight.video.json". What is written, exactly:
//
//   {
//     "video": "videos/2026-12-31 22-15-03.mkv",
//     "video_start_unix_ms": 1798755303123,
//     "method": "file name",
//     "format": 1
//   }
//
// "video" is relative to the recording's folder, in UTF-8 with '/' between its parts;
// "video_start_unix_ms" is the recording's Timestamp clock at the video's first frame.
// The reader takes this layout with any white space and the members in any order; a
// member missing, unknown or given twice, a number that is no integer, another format
// or a string with an escape it does not know is refused with "NAME:LINE: what".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace skyvane::review {

inline constexpr int VIDEO_SYNC_FORMAT = 1;

struct VideoSync {
  std::string video;  // UTF-8, '/' separators, relative to the recording's folder
  std::int64_t video_start_unix_ms = 0;
  std::string method;  // "creation time", "file name", "file time", "by hand", ...

  bool operator==(const VideoSync&) const = default;
};

struct VideoSyncError {
  enum class Kind { Missing, Unreadable, BadText, Unwritable };
  Kind kind = Kind::BadText;
  std::string message;
};

std::filesystem::path video_sync_path(const std::filesystem::path& csv_path);

std::string video_sync_json(const VideoSync& sync);

// `name` is the file's name in messages.
std::variant<VideoSync, VideoSyncError> parse_video_sync(std::string_view text,
                                                         std::string_view name);

// Kind::Missing when there is no such file, Kind::Unreadable when it cannot be read.
std::variant<VideoSync, VideoSyncError> read_video_sync_file(const std::filesystem::path& path);

// Through the safe file replacement: a reader finds the old file or the new one.
std::optional<VideoSyncError> write_video_sync_file(const std::filesystem::path& path,
                                                    const VideoSync& sync);

// The video's path as the file keeps it, relative to `folder`; and back again.
std::string video_path_for_sync(const std::filesystem::path& video,
                                const std::filesystem::path& folder);
std::filesystem::path video_path_from_sync(const std::string& kept,
                                           const std::filesystem::path& folder);

}  // namespace skyvane::review
