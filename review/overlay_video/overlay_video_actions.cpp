// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/overlay_video/overlay_video_actions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "analysis/lap_subtitles.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

// Opens the export dialog without blocking the window, and writes the laps as a subtitle file. The
// subtitle path asks for a file name, then hands over to write_lap_subtitles(), which shows no
// dialogs and returns its failure as text for the caller to display.
OverlayExportDialog* open_overlay_export(QWidget* parent, OverlayExportSource source) {
  auto* dialog = new OverlayExportDialog(std::move(source), parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

QString write_lap_subtitles(const OverlayExportSource& source, const QString& path) {
  // Without a video no start time is passed on, which leaves the choice of clock to
  // lap_subtitles().
  const std::string srt =
      lap_subtitles(source.recording->csv, source.laps,
                    source.video ? std::optional(source.video->video_start_unix_ms) : std::nullopt);
  if (auto failure = replace_file(path.toStdString(), srt)) {
    return QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromStdString(*failure));
  }
  return {};
}

bool export_lap_subtitles(QWidget* parent, const OverlayExportSource& source) {
  const QString title = QStringLiteral("Export subtitles");
  // Checked before the file dialog, so nobody picks a name for a file that would hold no lap.
  if (source.laps.laps.empty()) {
    QMessageBox::information(parent, title,
                             QStringLiteral("There is no lap to write yet: place the "
                                            "start/finish gate on the map first."));
    return false;
  }
  const QFileInfo csv(source.recording->path);
  QString suggested = csv.dir().filePath(csv.completeBaseName() + QStringLiteral(".srt"));
  if (source.video) {
    // Beside the video with its name, where players look for it.
    const QFileInfo video(QString::fromStdString(utf8_name(source.video->path)));
    suggested = video.dir().filePath(video.completeBaseName() + QStringLiteral(".srt"));
  }
  const QString path = QFileDialog::getSaveFileName(parent, title, suggested,
                                                    QStringLiteral("SubRip subtitles (*.srt)"));
  // Cancelling returns false without a message; a failed write also returns false, but after its
  // warning.
  if (path.isEmpty()) return false;
  if (const QString failure = write_lap_subtitles(source, path); !failure.isEmpty()) {
    QMessageBox::warning(parent, title, failure);
    return false;
  }
  return true;
}

}  // namespace skyvane::review
