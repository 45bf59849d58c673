// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay_video/overlay_export_task.h"

#include <chrono>

#include "platform/thread_name.h"
#include "ui/thread_mailbox.h"

namespace skyvane::review {

// Runs one export at a time on a worker thread and posts its progress and end through the mailbox
// to the GUI thread. Cancelling only sets a flag, which the worker reads at each progress call.
OverlayExportTask::OverlayExportTask(QObject* parent)
    : QObject(parent), mailbox_(new ThreadMailbox(this)) {}

OverlayExportTask::~OverlayExportTask() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

void OverlayExportTask::start(const OverlayExportJob& job,
                              std::shared_ptr<const Recording> recording) {
  // Assigning over a joinable std::thread would terminate the program, so an earlier, ended worker
  // is joined first.
  if (worker_.joinable()) worker_.join();
  cancelled_ = false;
  ended_ = false;
  worker_ = std::thread([this, job, recording = std::move(recording)] {
    name_this_thread("overlay export");
    const auto began = std::chrono::steady_clock::now();
    // Outside 0 to 100, so the first call always posts.
    std::size_t shown_percent = 101;
    const auto written = run_overlay_export(job, [&](std::size_t done, std::size_t total) {
      const std::size_t percent = total ? done * 100 / total : 100;
      if (percent != shown_percent) {
        shown_percent = percent;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Mean pace times what remains: 50 of 200 frames in 10 s leave 30 s.
        const double left = done ? elapsed / double(done) * double(total - done) : -1.0;
        mailbox_->post([this, done, total, left] { emit progressed(done, total, left); });
      }
      return !cancelled_;
    });
    QString failure;
    bool cancelled = false;
    if (const auto* bad = std::get_if<video::VideoError>(&written)) {
      cancelled = bad->kind == video::VideoError::Kind::Cancelled;
      failure = QString::fromStdString(bad->message);
    }
    // Set before the post, so slots of finished() see running() false.
    ended_ = true;
    mailbox_->post([this, failure, cancelled] { emit finished(failure, cancelled); });
  });
}

}  // namespace skyvane::review
