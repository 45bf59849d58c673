// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of the row under the review's cursor, as a narrow list.

#include <QString>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "telemetry/flight_tracker.h"

namespace skyvane::review {

// The live window's dashboard says the same values in five boxes as wide as a window;
// beside the plots they would take the room the plots need. Here each value is one line
// under its caption's section, in the same texts (captions and figures) as the live
// dashboard, and a section folds away with a click. GUI thread only.
class CursorValues : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CursorValues(QWidget* parent = nullptr);

  void show_update(const TelemetryUpdate& update);
  // The texts shown before any row.
  void reset();
  // (caption, value) of every value line, in the live dashboard's order: its four
  // sections top to bottom, then the sticks throttle, yaw, pitch, roll.
  std::vector<std::pair<QString, QString>> lines() const;
  // The value shown under `caption`, empty for none.
  QString value_of(const QString& caption) const;

 private:
  std::vector<QTreeWidgetItem*> values_;  // the item showing each value, in lines() order
};

}  // namespace skyvane::review
