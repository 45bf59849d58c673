// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video's pictures by time, decoded on a thread of its own so that the window's
// thread never waits for FFmpeg: the window asks, and takes the answer when it comes.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "video/frame.h"
#include "video/frame_cache.h"
#include "video/video_error.h"
#include "video/video_file.h"

namespace skyvane::video {

// One answer: the request it is for (numbered from 1 in the order asked) and the frame
// showing at the time asked, or the error that stopped it.
struct FrameAnswer {
  std::uint64_t request = 0;
  std::int64_t asked_ms = 0;
  std::shared_ptr<const Frame> frame;  // null when `error` is set
  std::optional<VideoError> error;
};

// Threading: one owning thread (the window's) calls request(), take(), nearest_cached(),
// set_cache_bound() and the destructor; the object's own decoding thread alone touches
// the file. The cache is under a lock of its own, held only to look up or put a frame,
// never while decoding, so the owning thread's look-up never waits for FFmpeg. A request
// replaces one the decoding thread has not started yet, so the newest wins and a burst
// of requests while scrubbing costs one decode. Each answer goes into a one-answer slot
// (under a mutex, a newer answer replacing one not yet taken) and then to `on_answer`,
// called on the decoding thread: it must return quickly and not destroy the source (a
// window posts a queued call and takes the answer on its own thread). The destructor
// waits for the decode under way, at most one seek, and joins.
// While the requests go forward in small steps (playing), the decoding thread, once it
// has answered and no request waits, decodes the next few frames into the cache, so
// that the next tick's frame is there when asked; a request arriving meanwhile waits
// for at most the one frame being decoded.
// The cache holds at most `cache_bytes` of decoded pixels, the frame being decoded
// included (room is made for it first), least recently used out first
// (a 1080p frame is 8.3 MB: 256 MB keeps about half a minute of 1080p at 1 fps scrubbing).
class FrameSource {
 public:
  using Callback = std::function<void(const FrameAnswer&)>;

  FrameSource(VideoFile file, std::size_t cache_bytes, Callback on_answer = {});
  ~FrameSource();
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;

  const VideoInfo& info() const { return info_; }

  // Asks for the frame showing at `ms`; returns the request's number at once.
  std::uint64_t request(std::int64_t ms);

  // The newest answer not yet taken.
  std::optional<FrameAnswer> take();

  // The decoded frame kept nearest to `ms` (FrameCache::nearest), at once: what a
  // window shows while the exact one is decoded. Null when none is kept.
  std::shared_ptr<const Frame> nearest_cached(std::int64_t ms);

  // Frames decoded ahead of the requests while playing forward.
  static constexpr int AHEAD_FRAMES = 3;
  // A request this far or less after the one before counts as playing on.
  static constexpr std::int64_t PLAYING_STEP_MS = 500;

  // Bytes of pixels the cache holds now, and its bound; a new bound (several videos
  // open share one budget) evicts down to it.
  std::size_t cache_bytes() const;
  std::size_t cache_bound() const;
  void set_cache_bound(std::size_t bytes);

 private:
  void run();
  FrameAnswer serve(std::uint64_t request, std::int64_t ms);
  // Decodes the frame at `ahead_ms_` into the cache and moves it on; false when there is
  // nothing more to decode ahead.
  bool decode_ahead();
  // The pixels of one decoded frame (four bytes a pixel, rows packed).
  std::size_t frame_bytes() const;

  const VideoInfo info_;
  const Callback on_answer_;
  VideoFile file_;  // decoding thread only

  mutable std::mutex cache_mutex_;
  FrameCache cache_;  // under cache_mutex_
  // Decoding thread only: the last time asked, and while playing on, the next frame to
  // decode ahead and how many more may be.
  std::optional<std::int64_t> last_asked_ms_;
  std::optional<std::int64_t> ahead_ms_;
  int ahead_left_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::int64_t> pending_ms_;  // under mutex_
  std::uint64_t requests_ = 0;              // under mutex_
  std::optional<FrameAnswer> answer_;       // under mutex_
  bool stopping_ = false;                   // under mutex_
  std::thread thread_;                      // last: starts once everything above is made
};

}  // namespace skyvane::video
