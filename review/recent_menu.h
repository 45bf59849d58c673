// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Open Recent: the recordings opened last, newest first, kept in the settings so
// every window and the next start offer them. GUI thread only.

#include <QMenu>

namespace skyvane::review {

class RecentMenu : public QMenu {
  Q_OBJECT

 public:
  static constexpr int MAX_RECENT = 8;

  explicit RecentMenu(QWidget* parent = nullptr);

  // Puts `path` first, as the system writes paths: the menu shows them.
  void remember(const QString& path);

 signals:
  void chosen(const QString& path);

 private:
  void fill();
};

}  // namespace skyvane::review
