// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/band_actions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace skyvane::review {

BandActions add_band_actions(QMenu* menu, QWidget* plots) {
  BandActions actions;
  // M for mark: a letter no other action of the window takes, next to nothing a pilot
  // presses by mistake while reading the plots.
  actions.set_second = menu->addAction(QStringLiteral("Set &second cursor here"));
  actions.set_second->setObjectName(QStringLiteral("set_second_cursor_action"));
  actions.set_second->setShortcut(QKeySequence(Qt::Key_M));
  actions.clear_second = menu->addAction(QStringLiteral("C&lear second cursor"));
  actions.clear_second->setObjectName(QStringLiteral("clear_second_cursor_action"));
  actions.clear_second->setShortcut(QKeySequence(Qt::Key_Escape));
  actions.clear_second->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  plots->addAction(actions.clear_second);
  return actions;
}

}  // namespace skyvane::review
