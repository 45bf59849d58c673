// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An overlay export on a thread of its own, so the window never waits for it: progress
// and the end come back as signals on the window's thread, and Cancel stops it within a
// frame, leaving nothing behind.
//
// Threading: created, started, cancelled and destroyed on the GUI thread; the worker
// reads the job (and the recording it keeps alive) and writes only the atomics below,
// and its signals are handed to the GUI thread through a mailbox the sanitizers see.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "review/overlay_video/overlay_export.h"
#include "review/recording.h"

namespace skyvane {
class ThreadMailbox;
}

namespace skyvane::review {

class OverlayExportTask : public QObject {
  Q_OBJECT

 public:
  explicit OverlayExportTask(QObject* parent = nullptr);
  // Stops a running export and waits for its thread: a frame at most.
  ~OverlayExportTask() override;

  // Runs `job` on the worker; `recording` holds the rows job.csv points into.
  void start(const OverlayExportJob& job, std::shared_ptr<const Recording> recording);
  void cancel() { cancelled_ = true; }
  bool running() const { return worker_.joinable() && !ended_; }

 signals:
  // At most once per percent, and once at the end of every frame; seconds_left from the
  // pace so far (negative before there is one).
  void progressed(std::size_t done, std::size_t total, double seconds_left);
  // `failure` empty when the video was written; `cancelled` when the pilot stopped it.
  void finished(const QString& failure, bool cancelled);

 private:
  ThreadMailbox* mailbox_;  // a child: it goes after the worker has been joined
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> ended_{false};
};

}  // namespace skyvane::review
