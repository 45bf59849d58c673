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
#include <string>
#include <variant>

#include "video/frame.h"
#include "video/sync/analysis_window.h"
#include "video/sync/clock_guess.h"
#include "video/video_error.h"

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

class VideoFile;

// The grey copies of `span` in playing order, each frame once and none skipped, handed
// to `take`: the decoding a sync costs, which the benchmarks also time alone.
VideoResult<bool> for_each_grey_frame(VideoFile& file, const VideoSpan& span,
                                      const std::function<void(const GreyFrame&)>& take);

}  // namespace skyvane::video
