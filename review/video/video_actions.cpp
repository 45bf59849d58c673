// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_actions.h"

#include <QAction>
#include <QMenu>
#include <functional>

#include "review/video/video_pane.h"

namespace skyvane::review {

// Fills the menu with actions that shift the pane's video against the recording's clock. The local
// helper builds each one, ties its trigger to a call on the pane and lets the pane's video_changed
// switch it on and off. The returned list holds the actions in menu order, without the separator.
QList<QAction*> add_video_actions(QMenu* menu, VideoPane* pane) {
  QList<QAction*> actions;
  auto add = [&](const char* name, const QString& text, const QString& tip,
                 const QList<QKeySequence>& keys, std::function<void()> act) {
    auto* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setIconText(tip);  // the pane's buttons: short
    action->setToolTip(text);
    action->setShortcuts(keys);
    // Sets the state for now; video_changed reports only later changes.
    action->setEnabled(pane->has_video());
    // With the pane as context the connection ends when the pane is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(action, &QAction::triggered, pane, std::move(act));
    QObject::connect(pane, &VideoPane::video_changed, action, &QAction::setEnabled);
    actions << action;
    return action;
  };
  using K = QKeySequence;
  // The shifted keys as most keyboards type them as well: Shift+, arrives as "<".
  add("video_second_back", QStringLiteral("Video back 1 s"), QStringLiteral("-1 s"),
      {K(QStringLiteral("Ctrl+,"))}, [pane] { pane->nudge_ms(1000); });
  // The time nudges pass the opposite sign to their label, "-0.1 s" passing 100, while the frame
  // nudges pass the same sign, "-1 frame" passing -1. Keep to this when adding a step.
  add("video_tenth_back", QStringLiteral("Video back 0.1 s"), QStringLiteral("-0.1 s"),
      {K(QStringLiteral("Shift+,")), K(QStringLiteral("<"))}, [pane] { pane->nudge_ms(100); });
  add("video_frame_back", QStringLiteral("Video back one frame"), QStringLiteral("-1 frame"),
      {K(QStringLiteral(","))}, [pane] { pane->nudge_frames(-1); });
  add("video_frame_on", QStringLiteral("Video on one frame"), QStringLiteral("+1 frame"),
      {K(QStringLiteral("."))}, [pane] { pane->nudge_frames(1); });
  add("video_tenth_on", QStringLiteral("Video on 0.1 s"), QStringLiteral("+0.1 s"),
      {K(QStringLiteral("Shift+.")), K(QStringLiteral(">"))}, [pane] { pane->nudge_ms(-100); });
  add("video_second_on", QStringLiteral("Video on 1 s"), QStringLiteral("+1 s"),
      {K(QStringLiteral("Ctrl+."))}, [pane] { pane->nudge_ms(-1000); });
  menu->addSeparator();
  add("video_frame_is_moment", QStringLiteral("This &frame is the cursor's moment"),
      QStringLiteral("This frame is the cursor's moment"), {K(QStringLiteral("Ctrl+Shift+."))},
      [pane] { pane->take_shown_frame_as_moment(); });
  return actions;
}

}  // namespace skyvane::review
