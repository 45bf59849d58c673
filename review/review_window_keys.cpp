// SPDX-License-Identifier: GPL-3.0-or-later
// The review window's keys that act on the whole window, and Help > Keyboard listing them.

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include "review/follow/file_follower.h"
#include "review/keyboard_help.h"
#include "review/laps/compare_tab.h"
#include "review/laps/lap_panel.h"
#include "review/plots/lap_compare_view.h"
#include "review/review_window.h"

namespace skyvane::review {

// The follower and the tab widget must exist before this runs, as both are used at once; the lap
// panel and the compare tab are read only when an action fires. following() reads the action
// stored here, so it must not be called earlier.
void ReviewWindow::create_keys(QMenu* view, QMenu* help) {
  view->addSeparator();
  follow_action_ = view->addAction(QStringLiteral("F&ollow the file as it grows"));
  follow_action_->setObjectName(QStringLiteral("follow_action"));
  follow_action_->setCheckable(true);
  // Checked before the connection is made, so taking over the follower's state does not call
  // set_on back.
  follow_action_->setChecked(follower_->on());
  connect(follow_action_, &QAction::toggled, follower_, &FileFollower::set_on);
  view->addSeparator();
  // In the lap table's order, so the keys walk the laps as the pilot sorted them.
  auto* next =
      view->addAction(QStringLiteral("&Next lap"), this, [this] { lap_panel_->choose_beside(1); });
  next->setObjectName(QStringLiteral("next_lap_action"));
  next->setShortcut(QKeySequence(Qt::Key_BracketRight));
  auto* previous = view->addAction(QStringLiteral("&Previous lap"), this,
                                   [this] { lap_panel_->choose_beside(-1); });
  previous->setObjectName(QStringLiteral("previous_lap_action"));
  previous->setShortcut(QKeySequence(Qt::Key_BracketLeft));
  auto* compared = view->addAction(QStringLiteral("Compared &laps"));
  compared->setObjectName(QStringLiteral("compare_tab_action"));
  compared->setCheckable(true);
  compared->setShortcut(QKeySequence(Qt::Key_C));
  // The tab's index is looked up at each toggle, so it holds if tabs move; unchecking goes to tab
  // 0.
  connect(compared, &QAction::toggled, this,
          [this](bool on) { views_->setCurrentIndex(on ? views_->indexOf(compare_tab_) : 0); });
  // Keeps the check mark right when the tab is changed by other means. The two connections don't
  // loop: setting a check state or tab index already in place emits nothing.
  connect(views_, &QTabWidget::currentChanged, compared,
          [this, compared] { compared->setChecked(views_->currentWidget() == compare_tab_); });
  auto* keys =
      help->addAction(QStringLiteral("&Keyboard..."), this, [this] { show_keyboard_help(this); });
  keys->setObjectName(QStringLiteral("keyboard_action"));
  // The platform's own help key, F1 on Windows.
  keys->setShortcut(QKeySequence::HelpContents);
}

}  // namespace skyvane::review
