// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/frame_source.h"

#include <utility>

#include "platform/thread_name.h"

namespace skyvane::video {

FrameSource::FrameSource(VideoFile file, std::size_t cache_bytes, Callback on_answer)
    : info_(file.info()),
      on_answer_(std::move(on_answer)),
      file_(std::move(file)),
      cache_(cache_bytes),
      thread_([this] { run(); }) {}

FrameSource::~FrameSource() {
  {
    std::lock_guard lock(mutex_);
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
      wake_.wait(lock, [this] { return stopping_ || pending_ms_.has_value(); });
      if (stopping_) return;
      ms = *std::exchange(pending_ms_, std::nullopt);
      number = requests_;
    }
    FrameAnswer answer = serve(number, ms);
    {
      std::lock_guard lock(mutex_);
      answer_ = answer;
    }
    if (on_answer_) on_answer_(answer);
  }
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
