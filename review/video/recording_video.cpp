// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/recording_video.h"

#include <algorithm>

#include "review/video/video_offset.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "ui/core_path.h"
#include "video/sync/gyro_track.h"

namespace skyvane::review {
namespace {

// Keeps three things in step: the pane's clips, the sync file beside the recording, and the motion
// syncs on their own threads. Clips come in from that file through show_recording, or from the
// pilot through add, which places them by their clocks and starts a run. A run's result is posted
// through the mailbox to take_sync, which finds the run by its id and changes the pane only if the
// clip is still waiting for it. The pane's start_changed leads to save, which writes the whole
// list except during a restore.
const QString BY_HAND = QStringLiteral("by hand");

}  // namespace

RecordingVideo::RecordingVideo(VideoPane* pane, QObject* parent)
    : QObject(parent), pane_(pane), mailbox_(new ThreadMailbox(this)) {
  connect(pane_, &VideoPane::start_changed, this, &RecordingVideo::save);
}

// The runs joined here, in this object's own destructor: a run's last act posts to this
// object, which must still be whole then. The pane may be gone already: not touched.
RecordingVideo::~RecordingVideo() {
  // All runs are told to stop before any is waited for, so they wind down side by side rather than
  // one after another.
  for (Run& run : runs_) run.run->stop();
  runs_.clear();
}

void RecordingVideo::show_recording(const QString& csv_path, const SkyvaneCsv* csv) {
  // Runs of the previous recording are marked before anything changes, so a result arriving later
  // cannot touch the new recording's clips.
  drop_syncs();
  csv_path_ = csv_path;
  csv_ = csv;
  pane_->close_video();
  // The first row's timestamp is the recording's start; with no recording or no rows the pane is
  // told there is none.
  pane_->set_recording_start(csv != nullptr && csv->rows() > 0
                                 ? std::optional(std::int64_t(csv->cell(0, csv_column::TIMESTAMP)))
                                 : std::nullopt);
  const auto sync_path = video_sync_path(core_path(csv_path));
  auto read = read_video_sync_file(sync_path);
  if (const auto* error = std::get_if<VideoSyncError>(&read)) {
    // Having no sync file is the ordinary case of a recording without videos, so it passes without
    // a message.
    if (error->kind != VideoSyncError::Kind::Missing) {
      emit said(QStringLiteral("The video's sync is not used: %1")
                    .arg(QString::fromStdString(error->message)));
    }
    return;
  }
  QStringList shown;
  QStringList failed;
  // While this is set save() returns at once. Otherwise a start_changed during the loop could
  // overwrite the file with just the clips opened so far.
  restoring_ = true;
  for (const VideoSync& sync : std::get<VideoSyncs>(read)) {
    const auto video = video_path_from_sync(sync.video, sync_path.parent_path());
    if (auto failure = pane_->open(video)) {
      failed << QString::fromStdString(failure->message);
      continue;
    }
    // This relies on a successful open() making the new clip the current one.
    pane_->set_start(pane_->current(), sync.video_start_unix_ms,
                     QString::fromStdString(sync.method), sync.confidence);
    shown << window_path(video.filename());
  }
  restoring_ = false;
  if (!failed.isEmpty()) {
    emit said(QStringLiteral("The recording's video is missing or unreadable: %1")
                  .arg(failed.join(QStringLiteral("; "))));
  } else if (!shown.isEmpty()) {
    emit said(QStringLiteral("With its video %1").arg(shown.join(QStringLiteral(", "))));
  }
}

QString RecordingVideo::add(const QString& path) {
  // Each refusal comes before any change to the pane, and the text returned is what the pilot is
  // told.
  if (csv_ == nullptr) return QStringLiteral("Open a recording first, then add its video.");
  const auto file = core_path(path);
  if (pane_->find(file) >= 0) {
    return QStringLiteral("%1 is one of this recording's videos already.")
        .arg(window_path(file.filename()));
  }
  if (auto failure = pane_->open(file)) return QString::fromStdString(failure->message);
  const int clip = pane_->current();
  const auto guess = guess_video_start(*pane_->info(), file);
  // With no clock to go by the video starts with the recording, to be set by hand.
  const std::int64_t first =
      csv_->rows() > 0 ? std::int64_t(csv_->cell(0, csv_column::TIMESTAMP)) : 0;
  pane_->set_start(clip, guess ? guess->video_start_unix_ms : first,
                   guess ? QString::fromStdString(guess->method) : BY_HAND);
  // The start may be the same as before: the pilot's choice of video is kept anyway.
  save();
  // A start that no clock gave is left for the pilot to set, so no motion sync runs for it.
  if (guess) start_sync(clip);
  return {};
}

void RecordingVideo::remove_current() {
  if (!pane_->has_video()) return;
  // The path is copied before the removal, after which the pane's current video is another one or
  // none.
  const auto gone = pane_->path();
  for (Run& run : runs_) {
    if (run.video == gone) {
      // The run is marked, not erased: erasing would join its thread here and hold up the window.
      // take_sync erases it when its result comes.
      run.dropped = true;
      run.run->stop();
    }
  }
  pane_->remove_current();
  save();
}

void RecordingVideo::start_sync(int clip) {
  // The gyro track is built here and moved into the run, which is handed the path, the track and
  // the callback but not the csv.
  auto gyro = video::gyro_track_from_csv(*csv_);
  if (gyro.size() < 2) {
    pane_->set_clock_only(clip, QStringLiteral("the recording has no gyro rows to match"));
    return;
  }
  pane_->set_syncing(clip);
  const std::uint64_t id = ++runs_made_;
  // Called on the run's thread: only a queued call to this object, which lives until
  // every run is joined (the destructor), so the call never reaches an object gone.
  auto done = [this, id](const video::SyncResult& result) {
    mailbox_->post([this, id, result] { take_sync(id, result); });
  };
  // Even a run that finishes at once finds its entry, since its result is a queued call that
  // cannot run before this method has returned.
  runs_.push_back({id, pane_->path(clip), false,
                   std::make_unique<video::SyncRun>(pane_->path(clip), std::move(gyro), done)});
}

void RecordingVideo::take_sync(std::uint64_t id, const video::SyncResult& result) {
  const auto it =
      std::find_if(runs_.begin(), runs_.end(), [id](const Run& r) { return r.id == id; });
  if (it == runs_.end()) return;
  const bool dropped = it->dropped;
  // Copied out because the erase below destroys the entry `it` points to.
  const auto video = it->video;
  runs_.erase(it);  // its thread has posted its last: the join is at once
  if (dropped) return;
  // Looked up again by path, since a clip's index can shift when another video is removed during
  // the run.
  const int clip = pane_->find(video);
  // Moved by hand while it ran: the pilot's start stands.
  if (clip < 0 || !pane_->syncing(clip)) return;
  if (const auto* sync = std::get_if<video::VideoSync>(&result)) {
    // Only a match by motion replaces the start. Any other result leaves the clock's start in
    // place and passes on the reason.
    if (sync->by_motion()) {
      pane_->set_start(clip, sync->video_start_unix_ms, QString::fromStdString(sync->method),
                       sync->confidence);
    } else {
      pane_->set_clock_only(clip, QString::fromStdString(sync->reason));
    }
    return;
  }
  const auto& error = std::get<video::SyncError>(result);
  pane_->set_clock_only(clip, error.kind == video::SyncError::Kind::NoOverlap
                                  ? QStringLiteral("the clock puts the video outside the "
                                                   "recording's time")
                                  : QString::fromStdString(error.message));
}

void RecordingVideo::drop_syncs() {
  for (Run& run : runs_) {
    run.dropped = true;
    run.run->stop();
  }
}

// Dropped runs do not count, though their threads may still be winding down.
bool RecordingVideo::syncing() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const Run& r) { return !r.dropped; });
}

void RecordingVideo::show_row(std::size_t row) {
  // A row past the end gives the pane no moment rather than reading outside the csv.
  if (csv_ == nullptr || row >= csv_->rows()) {
    pane_->show_moment(std::nullopt);
    return;
  }
  pane_->show_moment(std::int64_t(csv_->cell(row, csv_column::TIMESTAMP)));
}

void RecordingVideo::save() {
  if (restoring_ || csv_path_.isEmpty()) return;
  const auto sync_path = video_sync_path(core_path(csv_path_));
  VideoSyncs syncs;
  // The list is rebuilt from the pane each time, so removing the last video writes an empty list.
  for (int i = 0; i < pane_->videos(); ++i) {
    syncs.push_back({video_path_for_sync(pane_->path(i), sync_path.parent_path()),
                     pane_->video_start(i), core_path_text(pane_->method(i)),
                     pane_->confidence(i)});
  }
  if (auto failure = write_video_sync_file(sync_path, syncs)) {
    emit said(QString::fromStdString(failure->message));
  }
}

}  // namespace skyvane::review
