// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One motion sync of a video against a recording's gyro, on a thread of its own: it
// decodes seconds of video, which a window's thread must never wait for.

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "video/sync/gyro_track.h"
#include "video/video_sync.h"

namespace skyvane::video {

// Threading: the owning thread makes, stops and destroys the run; the run's thread alone
// reads the video and the gyro (its own copy) and then calls `on_done` once with the
// result, Kind::Stopped when stop() came first. `on_done` runs on the run's thread: it
// must return quickly and not destroy the run (a window posts a queued call). The
// destructor stops the run and joins it, which waits at most for the frame being
// decoded and the fit under way; after it no call of `on_done` is made or running.
class SyncRun {
 public:
  using Callback = std::function<void(const SyncResult&)>;

  SyncRun(std::filesystem::path video, GyroTrack gyro, Callback on_done);
  ~SyncRun();
  SyncRun(const SyncRun&) = delete;
  SyncRun& operator=(const SyncRun&) = delete;

  void stop() { thread_.request_stop(); }
  // on_done has returned.
  bool done() const { return done_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> done_{false};
  std::jthread thread_;  // last: starts once everything above is made
};

}  // namespace skyvane::video
