// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The videos that go with the recording shown: added by the pilot, each one's start
// guessed from the clocks at once and then refined by the picture's motion against the
// gyro, kept beside the recording (NAME.video.json) whenever one moves, and found again
// when the recording opens.

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "ui/thread_mailbox.h"
#include "video/sync_run.h"

namespace skyvane::review {

class VideoPane;

// GUI thread only. The motion syncs run on threads of their own (video::SyncRun), their
// results back by a queued call; another recording or closing stops them, and a result
// that comes for a video no longer shown, or moved by hand meanwhile, is dropped.
class RecordingVideo : public QObject {
  Q_OBJECT

 public:
  RecordingVideo(VideoPane* pane, QObject* parent);
  // Stops the syncs and waits for them, before anything they report to goes.
  ~RecordingVideo() override;

  // The recording shown now, with the videos kept beside it if there are any, restored
  // as saved: a video that is missing or a sync file that is damaged is said (said())
  // and the recording shows without it; the damaged file stays as it is until the
  // pilot adds a video.
  void show_recording(const QString& csv_path, const SkyvaneCsv* csv);
  // The same recording with the rows its file gained: the videos stay as they are.
  void grow_recording(const SkyvaneCsv* csv) { csv_ = csv; }
  // Adds the video at `path` to the recording's videos, shown at once at its clock's
  // start while its motion sync runs; the failure's text for a file that is no video or
  // one shown already (the pane then stays as it was), else empty.
  QString add(const QString& path);
  // Takes the current video away from the recording's videos.
  void remove_current();
  // The cursor on row `row` of the recording shown.
  void show_row(std::size_t row);
  // Motion syncs under way, for the tests.
  bool syncing() const;

 signals:
  // For the status bar.
  void said(const QString& text);

 private:
  struct Run {
    std::uint64_t id = 0;
    std::filesystem::path video;
    bool dropped = false;  // its video went, or another recording came
    std::unique_ptr<video::SyncRun> run;
  };

  void save();
  void start_sync(int clip);
  void take_sync(std::uint64_t id, const video::SyncResult& result);
  void drop_syncs();

  VideoPane* pane_;
  ThreadMailbox* mailbox_;  // the runs' results come through it
  QString csv_path_;
  const SkyvaneCsv* csv_ = nullptr;
  bool restoring_ = false;
  std::uint64_t runs_made_ = 0;
  std::vector<Run> runs_;  // each until its result is taken, dropped or not
};

}  // namespace skyvane::review
