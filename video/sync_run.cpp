// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync_run.h"

#include <utility>

#include "platform/thread_name.h"

namespace skyvane::video {

SyncRun::SyncRun(std::filesystem::path video, GyroTrack gyro, Callback on_done)
    : thread_([this, video = std::move(video), gyro = std::move(gyro),
               on_done = std::move(on_done)](const std::stop_token& stop) {
        name_this_thread("skyvane-sync");
        const SyncResult result = sync_video(video, gyro, stop);
        if (on_done) on_done(result);
        done_.store(true, std::memory_order_release);
      }) {}

// The jthread's own destructor asks it to stop and joins; said here so the order is
// plain: nothing of the run outlives this.
SyncRun::~SyncRun() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace skyvane::video
