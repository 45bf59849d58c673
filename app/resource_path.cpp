#include "app/resource_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace skyvane {

QString resource_path(const QString& filename) {
  const QFileInfo self(QCoreApplication::applicationFilePath());
  const QString resolved = self.canonicalFilePath();
  QDir dir = QFileInfo(resolved.isEmpty() ? self.absoluteFilePath() : resolved).absoluteDir();
  dir.cdUp();
  return dir.filePath(QStringLiteral("assets/icons/") + filename);
}

}  // namespace skyvane
