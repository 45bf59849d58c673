// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/recent_menu.h"

#include <QDir>
#include <QFileInfo>

#include "review/review_settings.h"

namespace skyvane::review {

// Shows the file paths kept in the settings as a menu: remember() rewrites the stored list, fill()
// rebuilds the actions from it, and picking one emits chosen with its path.
RecentMenu::RecentMenu(QWidget* parent) : QMenu(QStringLiteral("Open &Recent"), parent) {
  // Another window may have opened a file since: read again each time it opens.
  connect(this, &QMenu::aboutToShow, this, &RecentMenu::fill);
  // Sets the enabled state before the menu is first opened.
  fill();
}

void RecentMenu::fill() {
  clear();
  const QStringList recent = read_setting(setting::RECENT_FILES);
  for (const QString& path : recent) {
    addAction(path, this, [this, path] { emit chosen(path); });
  }
  setEnabled(!recent.isEmpty());
}

void RecentMenu::remember(const QString& path) {
  QStringList recent = read_setting(setting::RECENT_FILES);
  const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  // Removing the path first moves one already listed to the front instead of listing it twice.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > MAX_RECENT) recent.removeLast();
  write_setting(setting::RECENT_FILES, recent);
  fill();
}

}  // namespace skyvane::review
