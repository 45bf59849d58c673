// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resource_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The installed data directory as seen from the installed program's directory; CMake
// passes it from GNUInstallDirs so that a different datadir stays in step.
#ifndef SKYVANE_DATA_FROM_BIN
#define SKYVANE_DATA_FROM_BIN "../share/skyvane"
#endif

namespace skyvane {

QString resource_path_from(const QString& program_dir, const QString& filename) {
  const QDir dir(program_dir);
  QString installed =
      QDir::cleanPath(dir.filePath(QStringLiteral(SKYVANE_DATA_FROM_BIN "/") + filename));
  if (QFileInfo::exists(installed)) return installed;
  QString in_build_tree =
      QDir::cleanPath(dir.filePath(QStringLiteral("../assets/icons/") + filename));
  if (QFileInfo::exists(in_build_tree)) return in_build_tree;
  return installed;
}

QString resource_path(const QString& filename) {
  const QFileInfo self(QCoreApplication::applicationFilePath());
  const QString resolved = self.canonicalFilePath();
  return resource_path_from(
      QFileInfo(resolved.isEmpty() ? self.absoluteFilePath() : resolved).absolutePath(), filename);
}

}  // namespace skyvane
