// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoded frames kept for the times asked again (scrubbing back and forth over a
// lap), bounded in bytes.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "video/frame.h"

namespace skyvane::video {

// Holds at most `bound_bytes` of pixels (Frame::bytes()); putting a frame in evicts the
// least recently used ones until it fits, and a frame larger than the bound is not kept.
// A frame answers every time from its pts_ms to its end_ms.
// Threading: none inside; FrameSource guards its cache with a lock of its own.
class FrameCache {
 public:
  explicit FrameCache(std::size_t bound_bytes) : bound_(bound_bytes) {}

  // The frame showing at `ms`, now the most recently used; null when none is kept.
  std::shared_ptr<const Frame> find(std::int64_t ms);
  // The kept frame nearest to `ms`: the one showing then, else the one whose showing
  // time ends or starts closest to it (the earlier on a tie); null when none is kept.
  // Now the most recently used.
  std::shared_ptr<const Frame> nearest(std::int64_t ms);
  void put(std::shared_ptr<const Frame> frame);
  // A new bound, the least recently used frames out until the kept ones fit.
  void set_bound(std::size_t bound_bytes);
  // Evicts until a frame of `bytes` fits, before it is decoded: the frame being made
  // then takes the room of the one it will push out, and the cache with the frame in
  // the making stays within the bound.
  void make_room(std::size_t bytes);

  std::size_t bytes() const { return bytes_; }
  std::size_t bound() const { return bound_; }
  std::size_t size() const { return by_time_.size(); }

 private:
  using Use = std::list<std::shared_ptr<const Frame>>;
  void evict_one();
  using Index = std::map<std::int64_t, Use::iterator>;
  std::shared_ptr<const Frame> use(Index::iterator at);

  std::size_t bound_;
  std::size_t bytes_ = 0;
  Use use_;        // most recently used first
  Index by_time_;  // by pts_ms
};

}  // namespace skyvane::video
