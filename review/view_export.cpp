// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/view_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/file_replace.h"
#include "ui/core_path.h"

namespace skyvane::review {

QString ask_view_path(QWidget* parent, const QString& recording) {
  QFileDialog dialog(parent, QStringLiteral("Export view"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("PNG images (*.png)"));
  dialog.setDefaultSuffix(QStringLiteral("png"));
  const QFileInfo shown(recording);
  dialog.setDirectory(shown.absolutePath());
  dialog.selectFile(shown.dir().filePath(shown.completeBaseName() + QStringLiteral(" view.png")));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString write_view_picture(QWidget& view, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!view.grab().toImage().save(&buffer, "PNG")) {
    return QStringLiteral("%1: the view could not be drawn as a picture").arg(path);
  }
  // Replaced whole, as every file Skyvane writes: an older picture stays until the new
  // one is complete, and the system says why when it cannot be written.
  if (auto failure = replace_file(core_path_text(path),
                                  std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
    return QStringLiteral("%1: cannot be written: %2").arg(path, QString::fromStdString(*failure));
  }
  return {};
}

}  // namespace skyvane::review
