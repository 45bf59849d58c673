// SPDX-License-Identifier: GPL-3.0-or-later
// The review window's offer of a video as a recording opens, and the videos folder it
// also looks in.
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <filesystem>
#include <vector>

#include "review/review_settings.h"
#include "review/review_window.h"
#include "review/video/video_offer.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "ui/core_path.h"

namespace skyvane::review {

void ReviewWindow::create_video_offer() {
  video_offer_ = new VideoOffer(statusBar());
  video_offer_->setObjectName(QStringLiteral("video_offer"));
  // On the right, where the status bar's messages never cover it.
  statusBar()->addPermanentWidget(video_offer_);
  connect(video_offer_, &VideoOffer::add_requested, this, &ReviewWindow::add_video);
}

void ReviewWindow::offer_video_at_opening(const QString& path) {
  // A video kept for the recording, even one gone missing, is the pilot's choice.
  std::error_code error;
  if (video_pane_->has_video() ||
      std::filesystem::exists(video_sync_path(core_path(path)), error)) {
    video_offer_->withdraw();
    return;
  }
  std::vector<TimeSpan> flights;
  const SkyvaneCsv& csv = recording_->csv;
  for (const FlightRows& rows : recording_->flights) {
    if (rows.size() == 0) continue;
    flights.push_back({std::int64_t(csv.cell(rows.first, csv_column::TIMESTAMP)),
                       std::int64_t(csv.cell(rows.end - 1, csv_column::TIMESTAMP)) + 1});
  }
  if (flights.empty()) {
    video_offer_->withdraw();
    return;
  }
  video_offer_->look(core_path(path), std::move(flights), read_setting(setting::VIDEOS_FOLDER));
}

QMenu* ReviewWindow::create_settings_menu() {
  auto* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
  settings
      ->addAction(QStringLiteral("&Videos folder..."), this, &ReviewWindow::action_videos_folder)
      ->setObjectName(QStringLiteral("videos_folder_action"));
  return settings;
}

void ReviewWindow::action_videos_folder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Videos folder"),
                                                           read_setting(setting::VIDEOS_FOLDER));
  if (folder.isEmpty()) return;
  write_setting(setting::VIDEOS_FOLDER, QDir::toNativeSeparators(QDir::cleanPath(folder)));
  statusBar()->showMessage(QStringLiteral("Videos are looked for in %1 as a recording opens")
                               .arg(QDir::toNativeSeparators(folder)));
  // The recording shown gets its chance at once.
  if (recording_) offer_video_at_opening(recording_->path);
}

}  // namespace skyvane::review
