// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a screen recording starts on a telemetry recording's clock, found from the files
// alone: the clocks the video file tells (its creation time, its OBS-style name, its
// modification time less its duration) give a first guess, and the picture's motion laid
// over the gyro refines it to the frame. Qt-free; decodes only the stretch of the video
// where the gyro changes most.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <variant>

#include "video/frame.h"
#include "video/sync/analysis_window.h"
#include "video/sync/clock_guess.h"
#include "video/sync/gyro_track.h"
#include "video/video_error.h"
#include "video/video_file.h"

namespace skyvane::video {

struct VideoSync {
  std::int64_t video_start_unix_ms = 0;  // the recording's Timestamp at the first frame
  // "motion from creation time" (or "from file name", "from file time") when the motion
  // found the offset; the clock guess's own method when it could not, with `reason`.
  std::string method;
  double confidence = 0;  // 0..1; a clock guess alone has none of the motion's
  ClockGuess guess;       // the guess the search was centred on
  VideoSpan window;       // the stretch of the video decoded for the motion
  std::string reason;     // why the motion could not refine the guess; "" when it did
  bool by_motion() const noexcept { return reason.empty(); }
};

struct SyncError {
  enum class Kind {
    Unreadable,  // either file cannot be opened or read
    NotAVideo,   // the video is no video this build decodes
    NotCsv,      // the recording is not a Skyvane CSV
    NoOverlap,   // no clock places the video, or it lies outside the recording's time
    Stopped,     // asked to stop before it was done
  };
  Kind kind = Kind::Unreadable;
  std::string message;  // for the user, naming the file
};

using SyncResult = std::variant<VideoSync, SyncError>;

// The grey copies the motion is measured on: small, since the fit needs only the
// picture's global motion, and each costs well under a millisecond to scale.
inline constexpr int SYNC_GREY_WIDTH = 160;
inline constexpr int SYNC_GREY_HEIGHT = 90;

SyncResult sync_video(const std::filesystem::path& video, const std::filesystem::path& recording);

// The same against a recording's gyro already read (a window's open recording), the
// video opened here. `stop` ends the decoding between two frames with Kind::Stopped.
SyncResult sync_video(const std::filesystem::path& video, const GyroTrack& gyro,
                      const std::stop_token& stop = {});

// What the video at `path` tells of when it started (`info` as it opened), its OBS-style
// name read in the local zone of the moment it names: the facts the clock guesses are
// made from.
VideoClockFacts clock_facts(const VideoInfo& info, const std::filesystem::path& path);

// The grey copies of `span` in playing order, each frame once and none skipped, handed
// to `take`: the decoding a sync costs, which the benchmarks also time alone. False when
// `stop` asked to end first.
VideoResult<bool> for_each_grey_frame(VideoFile& file, const VideoSpan& span,
                                      const std::function<void(const GreyFrame&)>& take,
                                      const std::stop_token& stop = {});

}  // namespace skyvane::video
