// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_offer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QToolButton>
#include <utility>

#include "platform/thread_name.h"
#include "ui/core_path.h"
#include "ui/thread_mailbox.h"

namespace skyvane::review {
namespace {

// The widest an offered file's name is shown, in average characters: OBS's own names
// ("2026-12-31 22-15-03.mkv") fit whole.
constexpr int NAME_WIDTH_EM = 36;

}  // namespace

// The thread starts in the initialiser list, before the row of widgets exists, so run() must not
// touch them. Members are initialised in declaration order, so all that run() uses must be
// declared ahead of thread_.
VideoOffer::VideoOffer(QWidget* parent)
    : QWidget(parent), mailbox_(new ThreadMailbox(this)), thread_([this] { run(); }) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  words_ = new QLabel(this);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  add->setObjectName(QStringLiteral("video_offer_add"));
  auto* dismiss = new QToolButton(this);
  dismiss->setObjectName(QStringLiteral("video_offer_dismiss"));
  dismiss->setText(QStringLiteral("×"));
  dismiss->setToolTip(QStringLiteral("Not now"));
  dismiss->setAutoRaise(true);
  row->addWidget(words_);
  row->addWidget(add);
  row->addWidget(dismiss);
  connect(add, &QPushButton::clicked, this, [this] {
    // Copied first, because withdraw() clears offered_.
    const QString video = offered_;
    withdraw();
    emit add_requested(video);
  });
  connect(dismiss, &QToolButton::clicked, this, &VideoOffer::withdraw);
  hide();
}

VideoOffer::~VideoOffer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the thread cannot miss it between testing its condition and going to
    // sleep. A search under way sees it before its next file, which bounds the wait in join().
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void VideoOffer::look(const std::filesystem::path& recording, std::vector<TimeSpan> flights,
                      const QString& videos_folder) {
  withdraw();
  Job job;
  // A bare file name has no parent path and means the working directory.
  job.folders.push_back(recording.parent_path().empty() ? std::filesystem::path(".")
                                                        : recording.parent_path());
  if (!videos_folder.isEmpty()) job.folders.push_back(core_path(videos_folder));
  job.flights = std::move(flights);
  {
    std::lock_guard lock(mutex_);
    job.number = ++newest_;
    // Only one job waits: a newer one replaces a job the thread has not yet taken.
    pending_ = std::move(job);
  }
  wake_.notify_one();
}

void VideoOffer::withdraw() {
  {
    std::lock_guard lock(mutex_);
    // Jobs are numbered, and answered_ equal to newest_ means nothing is awaited. After job 4 is
    // withdrawn both are 4; the next look() makes newest_ 5, and looking() is true until 5 is
    // answered or withdrawn.
    answered_ = newest_;  // whatever comes back now is stale
    pending_.reset();
  }
  offered_.clear();
  hide();
}

bool VideoOffer::looking() const {
  std::lock_guard lock(mutex_);
  return answered_ < newest_;
}

void VideoOffer::run() {
  name_this_thread("skyvane-videos");
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping too, so a job set while the thread was busy is
      // taken at once.
      wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
      if (stopping_) return;
      job = *std::exchange(pending_, std::nullopt);
    }
    // The search is asked to stop on shutdown, for a newer job, or once this one was withdrawn.
    // The lock is held just for this test, so look() never waits for a search.
    const auto stale = [this, number = job.number] {
      std::lock_guard lock(mutex_);
      return stopping_ || newest_ != number || answered_ >= number;
    };
    auto found = find_videos_covering(job.folders, job.flights, stale);
    std::optional<FoundVideo> best;
    if (!found.empty() && !stale()) best = std::move(found.front());
    // Posted even when nothing was found, since show_found is what marks the job answered.
    mailbox_->post([this, number = job.number, best] { show_found(number, best); });
  }
}

void VideoOffer::show_found(std::uint64_t number, std::optional<FoundVideo> found) {
  {
    std::lock_guard lock(mutex_);
    // Tested again here because the offer can be withdrawn, or a new search begun, between the
    // post and its delivery.
    if (number != newest_ || answered_ >= number) return;
    answered_ = number;
  }
  if (!found) return;
  offered_ = window_path(found->path);
  // A long name is shortened in its middle: the status bar's least width is the
  // window's, and the date and the extension at its ends are what tell videos apart.
  const QString name =
      words_->fontMetrics().elidedText(window_path(found->path.filename()), Qt::ElideMiddle,
                                       NAME_WIDTH_EM * words_->fontMetrics().averageCharWidth());
  words_->setText(QStringLiteral("Video of this flight? %1 (by its %2)")
                      .arg(name, QString::fromStdString(found->method)));
  setToolTip(offered_);
  show();
}

}  // namespace skyvane::review
