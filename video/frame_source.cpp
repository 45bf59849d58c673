// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/frame_source.h"

#include <utility>

#include "platform/thread_name.h"

namespace skyvane::video {

// Answers requests for pictures by time on a decoding thread. request() leaves a time in
// pending_ms_ and wakes run(), which has serve() look in the cache or decode, then stores the
// answer for take() and calls on_answer_; between requests decode_ahead() fills the cache. mutex_
// guards the request and answer slots, cache_mutex_ the cache, and the two are never held
// together. info_ is copied before the file is moved from, so the members' order matters.
FrameSource::FrameSource(VideoFile file, std::size_t cache_bytes, Callback on_answer)
    : info_(file.info()),
      on_answer_(std::move(on_answer)),
      file_(std::move(file)),
      cache_(cache_bytes),
      thread_([this] { run(); }) {}

FrameSource::~FrameSource() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that the thread cannot check it, miss the notification and then sleep
    // for good.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t FrameSource::request(std::int64_t ms) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    pending_ms_ = ms;
    number = ++requests_;
  }
  wake_.notify_one();
  return number;
}

std::optional<FrameAnswer> FrameSource::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(answer_, std::nullopt);
}

std::shared_ptr<const Frame> FrameSource::nearest_cached(std::int64_t ms) {
  std::lock_guard lock(cache_mutex_);
  return cache_.nearest(ms < 0 ? 0 : ms);
}

std::size_t FrameSource::cache_bytes() const {
  std::lock_guard lock(cache_mutex_);
  return cache_.bytes();
}

std::size_t FrameSource::cache_bound() const {
  std::lock_guard lock(cache_mutex_);
  return cache_.bound();
}

void FrameSource::set_cache_bound(std::size_t bytes) {
  std::lock_guard lock(cache_mutex_);
  cache_.set_bound(bytes);
}

void FrameSource::run() {
  name_this_thread("skyvane-video");
  for (;;) {
    std::int64_t ms = 0;
    std::uint64_t number = 0;
    {
      std::unique_lock lock(mutex_);
      // With frames to decode ahead the thread only looks for a request, and goes on.
      if (ahead_left_ == 0) {
        wake_.wait(lock, [this] { return stopping_ || pending_ms_.has_value(); });
      }
      if (stopping_) return;
      if (!pending_ms_) {
        // Decoding runs without the lock, so request() and take() do not wait for it.
        lock.unlock();
        if (!decode_ahead()) ahead_left_ = 0;
        continue;
      }
      ms = *std::exchange(pending_ms_, std::nullopt);
      // Read under the same lock as the time, so the two match: if requests 4, 5 and 6 arrive
      // during a decode, only 6 is answered.
      number = requests_;
    }
    FrameAnswer answer = serve(number, ms);
    // After 1000 ms, 1033 or 1000 again counts as playing; 1600 or 900 is a jump and stops the
    // decoding ahead.
    const bool playing =
        last_asked_ms_ && ms >= *last_asked_ms_ && ms - *last_asked_ms_ <= PLAYING_STEP_MS;
    last_asked_ms_ = ms;
    if (playing && answer.frame && answer.frame->end_ms != END_OF_VIDEO) {
      ahead_ms_ = answer.frame->end_ms;
      ahead_left_ = AHEAD_FRAMES;
    } else {
      ahead_left_ = 0;
    }
    {
      std::lock_guard lock(mutex_);
      // Stored before the callback and with the lock released after, so take() finds the answer
      // from then on.
      answer_ = answer;
    }
    if (on_answer_) on_answer_(answer);
  }
}

std::size_t FrameSource::frame_bytes() const {
  // Widened before multiplying, so large pictures do not overflow int; 1920 x 1080 gives 8294400.
  return static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(info_.height) * 4;
}

bool FrameSource::decode_ahead() {
  if (ahead_left_ <= 0 || !ahead_ms_) return false;
  --ahead_left_;
  std::shared_ptr<const Frame> frame;
  {
    std::lock_guard lock(cache_mutex_);
    // A frame already kept costs no decode, and finding it makes it the most recently used.
    frame = cache_.find(*ahead_ms_);
    if (!frame) cache_.make_room(frame_bytes());
  }
  if (!frame) {
    auto decoded = file_.frame_at(*ahead_ms_);
    // An error is left for a request to meet and say.
    if (!std::holds_alternative<Frame>(decoded)) return false;
    frame = std::make_shared<const Frame>(std::move(std::get<Frame>(decoded)));
    std::lock_guard lock(cache_mutex_);
    cache_.put(frame);
  }
  if (frame->end_ms == END_OF_VIDEO) return false;
  // One frame's end is the next one's start, so this steps frame by frame at any frame rate.
  ahead_ms_ = frame->end_ms;
  return ahead_left_ > 0;
}

FrameAnswer FrameSource::serve(std::uint64_t request, std::int64_t ms) {
  FrameAnswer answer;
  answer.request = request;
  answer.asked_ms = ms;
  // Times before the first frame show the first frame, which the cache keys from 0.
  const std::int64_t at = ms < 0 ? 0 : ms;
  {
    std::lock_guard lock(cache_mutex_);
    if (auto kept = cache_.find(at)) {
      answer.frame = std::move(kept);
      return answer;
    }
    cache_.make_room(frame_bytes());
  }
  auto decoded = file_.frame_at(at);
  if (auto* bad = std::get_if<VideoError>(&decoded)) {
    answer.error = *bad;
    return answer;
  }
  auto frame = std::make_shared<const Frame>(std::move(std::get<Frame>(decoded)));
  {
    std::lock_guard lock(cache_mutex_);
    cache_.put(frame);
  }
  answer.frame = std::move(frame);
  return answer;
}

}  // namespace skyvane::video
