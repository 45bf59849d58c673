// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Gates tool bar: the tools that draw the course on the track map. GUI thread only.

#include <QToolBar>

class QAction;

namespace skyvane::review {

class GateLayer;
class TrackMap;

class GateTools : public QToolBar {
  Q_OBJECT

 public:
  GateTools(GateLayer* gates, TrackMap* map, QWidget* parent = nullptr);

  // Named where the window tells the pilot how to draw a course.
  const QAction* place_start() const { return place_start_; }
  const QAction* add_split() const { return add_split_; }

 private:
  QAction* place_start_ = nullptr;
  QAction* add_split_ = nullptr;
};

}  // namespace skyvane::review
