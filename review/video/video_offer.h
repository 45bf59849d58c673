// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video offered as a recording opens: the looking for one (video_finder) runs on a
// thread of its own, so the recording shows at once and the offer follows, a bar
// with "Add" the pilot may take or leave, never a box that must be answered.

#include <QString>
#include <QWidget>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "review/video/video_finder.h"
#include "ui/thread_mailbox.h"

class QLabel;

namespace skyvane::review {

// Threading: the GUI thread makes, asks and destroys it, and alone touches its widgets;
// its own thread only looks through folders and hands the finding back by a queued call.
// A new look replaces one not yet started and stops one under way at the next file, so
// only the newest recording's finding is ever shown. The destructor waits for the file
// being opened, if any, and joins.
class VideoOffer : public QWidget {
  Q_OBJECT

 public:
  explicit VideoOffer(QWidget* parent = nullptr);
  ~VideoOffer() override;
  VideoOffer(const VideoOffer&) = delete;
  VideoOffer& operator=(const VideoOffer&) = delete;

  // Looks beside `recording` and in `videos_folder` (none when empty) for a video over
  // one of `flights`; the bar shows when one is found. Hides any offer shown.
  void look(const std::filesystem::path& recording, std::vector<TimeSpan> flights,
            const QString& videos_folder);
  // Hides the offer and drops any finding still to come.
  void withdraw();

  // The video offered now, empty while none is.
  QString offered() const { return isHidden() ? QString() : offered_; }
  // Whether a look is under way or its finding not yet shown.
  bool looking() const;

 signals:
  // The pilot took the offer.
  void add_requested(const QString& video);

 private:
  struct Job {
    std::uint64_t number = 0;
    std::vector<std::filesystem::path> folders;
    std::vector<TimeSpan> flights;
  };
  void run();
  void show_found(std::uint64_t number, std::optional<FoundVideo> found);

  QLabel* words_ = nullptr;
  ThreadMailbox* mailbox_;  // before thread_, which posts to it
  QString offered_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;  // under mutex_
  std::uint64_t newest_ = 0;    // under mutex_: the newest look's number
  std::uint64_t answered_ = 0;  // under mutex_: the newest look answered or withdrawn
  bool stopping_ = false;       // under mutex_
  std::thread thread_;          // last: starts once everything above is made
};

}  // namespace skyvane::review
