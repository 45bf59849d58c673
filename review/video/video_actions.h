// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Video menu: the pilot's nudges of the video against the recording's clock, which
// the pane also shows as buttons.

#include <QList>

class QAction;
class QMenu;

namespace skyvane::review {

class VideoPane;

// Adds the nudges to `menu`, each acting on `pane` and enabled while it has a video, and
// returns them in the menu's order. Keys: , and . one frame, with Shift 0.1 s, with Ctrl
// 1 s; "This frame is the cursor's moment" on Ctrl+Shift+. so the row of keys stays
// together.
QList<QAction*> add_video_actions(QMenu* menu, VideoPane* pane);

}  // namespace skyvane::review
