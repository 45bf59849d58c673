// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One screen recording opened for reading: what it holds, and its pictures by time,
// frame-exact.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "video/frame.h"
#include "video/video_error.h"

namespace skyvane::video {

struct VideoInfo {
  std::string container;  // FFmpeg's demuxer name, e.g. "matroska,webm" or "mov,mp4,..."
  std::string codec;      // the decoder's name, e.g. "h264", "hevc", "libdav1d"
  int width = 0;
  int height = 0;
  double frame_rate = 0;         // frames a second, as the stream states it
  std::int64_t duration_ms = 0;  // as the container states it (a cut-off file may lie)
  // When the recording started, in milliseconds since 1970-01-01 UTC, from the
  // container's creation_time (MKV to the millisecond, MP4 to the second) and from an
  // OBS-style file name (local time, to the second). Either may be missing.
  std::optional<std::int64_t> creation_time_ms;
  std::optional<std::int64_t> name_time_ms;
};

// Threading: none inside; one thread at a time uses an object (FrameSource gives one its
// own decoding thread). Moving hands the open file over.
class VideoFile {
 public:
  // The file's first video stream with a decoder in this build.
  static VideoResult<VideoFile> open(const std::filesystem::path& path);

  VideoFile(VideoFile&&) noexcept;
  VideoFile& operator=(VideoFile&&) noexcept;
  ~VideoFile();

  const VideoInfo& info() const;
  const std::filesystem::path& path() const;

  // The picture showing at `ms` (from the first frame): the last frame whose time is not
  // after it. Before 0 gives the first frame, past the end the last. Asking in playing
  // order decodes on from where the last answer stopped; any other time seeks back to a
  // keyframe and decodes forward to the exact frame.
  VideoResult<Frame> frame_at(std::int64_t ms);

  // The same picture scaled to width x height, luma only: the small copies motion is
  // measured on (160x90 takes well under a millisecond).
  VideoResult<GreyFrame> grey_at(std::int64_t ms, int width, int height);

  // How many seeks frame_at has made, and packets it has decoded, since the file opened:
  // what a request cost, for the benchmarks and for tests of the playing-order path.
  std::int64_t seeks() const;
  std::int64_t decoded_frames() const;

 private:
  struct State;
  explicit VideoFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace skyvane::video
