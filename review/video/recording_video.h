// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video that goes with the recording shown: added by the pilot, its start guessed
// from the clocks, kept beside the recording (NAME.video.json) whenever it moves, and
// found again when the recording opens.

#include <QObject>
#include <QString>
#include <cstddef>

#include "analysis/skyvane_csv.h"

namespace skyvane::review {

class VideoPane;

// GUI thread only.
class RecordingVideo : public QObject {
  Q_OBJECT

 public:
  RecordingVideo(VideoPane* pane, QObject* parent);

  // The recording shown now, with the video kept beside it if there is one: a video
  // that is missing or a sync file that is damaged is said (said()) and the recording
  // shows without; the damaged file stays as it is until the pilot adds a video.
  void show_recording(const QString& csv_path, const SkyvaneCsv* csv);
  // The same recording with the rows its file gained: the video stays as it is.
  void grow_recording(const SkyvaneCsv* csv) { csv_ = csv; }
  // Adds the video at `path` to the recording shown; the failure's text for a file that
  // is no video (the pane then stays as it was), else empty.
  QString add(const QString& path);
  // The cursor on row `row` of the recording shown.
  void show_row(std::size_t row);

 signals:
  // For the status bar.
  void said(const QString& text);

 private:
  void save();

  VideoPane* pane_;
  QString csv_path_;
  const SkyvaneCsv* csv_ = nullptr;
  bool restoring_ = false;
};

}  // namespace skyvane::review
