// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/frame_cache.h"

#include <utility>

namespace skyvane::video {

std::shared_ptr<const Frame> FrameCache::find(std::int64_t ms) {
  auto after = by_time_.upper_bound(ms);
  if (after == by_time_.begin()) return nullptr;
  const auto at = std::prev(after);
  const Frame& frame = **at->second;
  // The last frame shows until the end of time, the largest time included.
  if (ms >= frame.end_ms && frame.end_ms != END_OF_VIDEO) return nullptr;
  return use(at);
}

std::shared_ptr<const Frame> FrameCache::nearest(std::int64_t ms) {
  if (by_time_.empty()) return nullptr;
  auto after = by_time_.upper_bound(ms);
  if (after == by_time_.begin()) return use(after);
  const auto before = std::prev(after);
  const Frame& earlier = **before->second;
  // How far `ms` lies past the end of the earlier frame (0 inside it), and before the
  // start of the later one.
  const std::int64_t past = ms < earlier.end_ms ? 0 : ms - earlier.end_ms + 1;
  if (after == by_time_.end() || past <= after->first - ms) return use(before);
  return use(after);
}

void FrameCache::set_bound(std::size_t bound_bytes) {
  bound_ = bound_bytes;
  while (bytes_ > bound_) evict_one();
}

std::shared_ptr<const Frame> FrameCache::use(Index::iterator at) {
  use_.splice(use_.begin(), use_, at->second);
  return use_.front();
}

void FrameCache::put(std::shared_ptr<const Frame> frame) {
  if (!frame || frame->bytes() > bound_) return;
  if (auto same = by_time_.find(frame->pts_ms); same != by_time_.end()) {
    bytes_ -= (*same->second)->bytes();
    use_.erase(same->second);
    by_time_.erase(same);
  }
  while (bytes_ + frame->bytes() > bound_) evict_one();
  bytes_ += frame->bytes();
  const std::int64_t at = frame->pts_ms;
  use_.push_front(std::move(frame));
  by_time_[at] = use_.begin();
}

void FrameCache::make_room(std::size_t bytes) {
  if (bytes > bound_) return;  // such a frame is never kept
  while (bytes_ + bytes > bound_) evict_one();
}

void FrameCache::evict_one() {
  const std::shared_ptr<const Frame>& oldest = use_.back();
  bytes_ -= oldest->bytes();
  by_time_.erase(oldest->pts_ms);
  use_.pop_back();
}

}  // namespace skyvane::video
