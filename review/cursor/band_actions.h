// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu's actions for the second cursor, with their keys.

class QAction;
class QMenu;
class QWidget;

namespace skyvane::review {

struct BandActions {
  QAction* set_second = nullptr;    // M: the second cursor where the cursor is
  QAction* clear_second = nullptr;  // Esc over the plots
};

// Adds both to `menu`. Esc clears only while the focus is in `plots`: on the map it
// ends placing a gate, which must keep working.
BandActions add_band_actions(QMenu* menu, QWidget* plots);

}  // namespace skyvane::review
