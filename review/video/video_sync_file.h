// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which screen recording goes with a recording, and how its clock lines up with the
// recording's, kept in a small JSON file beside it so the pilot lines them up once.
//
// For "flight.csv" the file is "flight.video.json". What is written, exactly (one entry
// a video, in the order the pilot added them; "confidence" only for a start found by
// the picture's motion, to three decimals):
//
//   {
//     "videos": [
//       {
//         "video": "videos/2026-12-31 22-15-03.mkv",
//         "video_start_unix_ms": 1798755303123,
//         "method": "motion from file name",
//         "confidence": 0.812
//       },
//       {
//         "video": "videos/2026-12-31 22-45-03.mkv",
//         "video_start_unix_ms": 1798757103123,
//         "method": "by hand"
//       }
//     ],
//     "format": 2
//   }
//
// "video" is relative to the recording's folder, in UTF-8 with '/' between its parts;
// "video_start_unix_ms" is the recording's Timestamp clock at the video's first frame.
// The reader also takes format 1, one video without the list:
//
//   {"video": "...", "video_start_unix_ms": 1798755303123, "method": "file name", "format": 1}
//
// It takes either layout with any white space and the members in any order; a member
// missing, unknown or given twice, a number that is no integer (or, for "confidence", no
// number from 0 to 1), another format, or a string with an escape it does not know is
// refused with "NAME:LINE: what".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skyvane::review {

inline constexpr int VIDEO_SYNC_FORMAT = 2;

struct VideoSync {
  std::string video;  // UTF-8, '/' separators, relative to the recording's folder
  std::int64_t video_start_unix_ms = 0;
  std::string method;  // "creation time", "motion from file name", "by hand", ...
  std::optional<double> confidence = std::nullopt;  // 0..1, for a start found by motion

  bool operator==(const VideoSync&) const = default;
};

// A recording's videos, in the order added.
using VideoSyncs = std::vector<VideoSync>;

struct VideoSyncError {
  enum class Kind { Missing, Unreadable, BadText, Unwritable };
  Kind kind = Kind::BadText;
  std::string message;
};

std::filesystem::path video_sync_path(const std::filesystem::path& csv_path);

std::string video_sync_json(const VideoSyncs& syncs);

// `name` is the file's name in messages.
std::variant<VideoSyncs, VideoSyncError> parse_video_sync(std::string_view text,
                                                          std::string_view name);

// Kind::Missing when there is no such file, Kind::Unreadable when it cannot be read.
std::variant<VideoSyncs, VideoSyncError> read_video_sync_file(const std::filesystem::path& path);

// Through the safe file replacement: a reader finds the old file or the new one.
std::optional<VideoSyncError> write_video_sync_file(const std::filesystem::path& path,
                                                    const VideoSyncs& syncs);

// The video's path as the file keeps it, relative to `folder`; and back again.
std::string video_path_for_sync(const std::filesystem::path& video,
                                const std::filesystem::path& folder);
std::filesystem::path video_path_from_sync(const std::string& kept,
                                           const std::filesystem::path& folder);

}  // namespace skyvane::review
