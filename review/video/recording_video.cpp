// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/recording_video.h"

#include <QFileInfo>

#include "review/video/video_offset.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "ui/core_path.h"

namespace skyvane::review {

RecordingVideo::RecordingVideo(VideoPane* pane, QObject* parent) : QObject(parent), pane_(pane) {
  connect(pane_, &VideoPane::start_changed, this, &RecordingVideo::save);
}

void RecordingVideo::show_recording(const QString& csv_path, const SkyvaneCsv* csv) {
  csv_path_ = csv_path;
  csv_ = csv;
  pane_->close_video();
  pane_->set_recording_start(csv != nullptr && csv->rows() > 0
                                 ? std::optional(std::int64_t(csv->cell(0, csv_column::TIMESTAMP)))
                                 : std::nullopt);
  const auto sync_path = video_sync_path(core_path(csv_path));
  auto read = read_video_sync_file(sync_path);
  if (const auto* error = std::get_if<VideoSyncError>(&read)) {
    if (error->kind != VideoSyncError::Kind::Missing) {
      emit said(QStringLiteral("The video's sync is not used: %1")
                    .arg(QString::fromStdString(error->message)));
    }
    return;
  }
  const auto& sync = std::get<VideoSync>(read);
  const auto video = video_path_from_sync(sync.video, sync_path.parent_path());
  if (auto failure = pane_->open(video)) {
    emit said(QStringLiteral("The recording's video is missing or unreadable: %1")
                  .arg(QString::fromStdString(failure->message)));
    return;
  }
  restoring_ = true;
  pane_->set_start(sync.video_start_unix_ms, QString::fromStdString(sync.method));
  restoring_ = false;
  emit said(QStringLiteral("With its video %1").arg(window_path(video.filename())));
}

QString RecordingVideo::add(const QString& path) {
  if (csv_ == nullptr) return QStringLiteral("Open a recording first, then add its video.");
  const auto file = core_path(path);
  if (auto failure = pane_->open(file)) return QString::fromStdString(failure->message);
  const auto guess = guess_video_start(*pane_->info(), file);
  // With no clock to go by the video starts with the recording, to be set by hand.
  const std::int64_t first =
      csv_->rows() > 0 ? std::int64_t(csv_->cell(0, csv_column::TIMESTAMP)) : 0;
  pane_->set_start(guess ? guess->video_start_unix_ms : first,
                   guess ? QString::fromStdString(guess->method) : QStringLiteral("by hand"));
  // The start may be the same as before: the pilot's choice of video is kept anyway.
  save();
  return {};
}

void RecordingVideo::show_row(std::size_t row) {
  if (csv_ == nullptr || row >= csv_->rows()) {
    pane_->show_moment(std::nullopt);
    return;
  }
  pane_->show_moment(std::int64_t(csv_->cell(row, csv_column::TIMESTAMP)));
}

void RecordingVideo::save() {
  if (restoring_ || csv_path_.isEmpty() || !pane_->has_video()) return;
  const auto sync_path = video_sync_path(core_path(csv_path_));
  const VideoSync sync{video_path_for_sync(pane_->path(), sync_path.parent_path()),
                       pane_->video_start(), core_path_text(pane_->method())};
  if (auto failure = write_video_sync_file(sync_path, sync)) {
    emit said(QString::fromStdString(failure->message));
  }
}

}  // namespace skyvane::review
