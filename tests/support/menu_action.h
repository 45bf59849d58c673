// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's menu actions, found by their texts as a pilot finds them in the menu bar.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace skyvane::test {

// The action of a menu of the menu bar whose text starts with `text` (with its '&'), none
// when there is no such action.
inline QAction* file_action(QMainWindow& window, const QString& text) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->menu() == nullptr) continue;
    for (QAction* action : menu->menu()->actions()) {
      if (action->text().startsWith(text)) return action;
    }
  }
  return nullptr;
}

}  // namespace skyvane::test
