// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay_video/synced_video.h"

#include <system_error>
#include <vector>

#include "platform/utf8_path.h"
#include "review/video/video_offset.h"
#include "review/video/video_sync_file.h"
#include "video/video_file.h"

namespace skyvane::review {

namespace fs = std::filesystem;

namespace {

// Finds the screen recording that belongs to a recording and the time it starts. The entries of
// the sync file are gathered first; without a named video the first of them wins, and with one the
// matching entry is preferred over a guess from the video file itself.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Compares the files and not the spelling of their paths; an error, such as a missing file,
  // counts as different.
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace

std::variant<std::optional<SyncedVideo>, std::string> synced_video(
    const fs::path& csv_path, const std::optional<fs::path>& video) {
  const fs::path sync_path = video_sync_path(csv_path);
  auto read = read_video_sync_file(sync_path);
  std::vector<SyncedVideo> kept;
  if (auto* syncs = std::get_if<VideoSyncs>(&read)) {
    for (const VideoSync& sync : *syncs) {
      kept.push_back(SyncedVideo{video_path_from_sync(sync.video, sync_path.parent_path()),
                                 sync.video_start_unix_ms, sync.method});
    }
  } else if (const auto& error = std::get<VideoSyncError>(read);
             error.kind != VideoSyncError::Kind::Missing && !video) {
    // A damaged sync file stops the search only when no video was named, as a named one can still
    // be guessed.
    return error.message;
  }
  if (!video) {
    if (kept.empty()) return std::nullopt;
    return std::optional(kept.front());
  }
  for (const SyncedVideo& one : kept) {
    // A kept start goes before a guess, so an earlier sync is not lost.
    if (same_file(one.path, *video)) return std::optional(one);
  }
  auto opened = video::VideoFile::open(*video);
  if (auto* bad = std::get_if<video::VideoError>(&opened)) return bad->message;
  const auto guess = guess_video_start(std::get<video::VideoFile>(opened).info(), *video);
  if (!guess) {
    return "\"" + utf8_name(*video) + "\" tells no time it was recorded at: sync it first " +
           "(skyvane-review --sync-video, or add it in the window)";
  }
  return std::optional(SyncedVideo{*video, guess->video_start_unix_ms, guess->method});
}

}  // namespace skyvane::review
