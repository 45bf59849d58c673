// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of the row under the review's cursor, as a narrow list.

#include <QString>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "analysis/band_figures.h"
#include "review/cursor/band_line.h"
#include "telemetry/flight_tracker.h"

namespace skyvane::review {

// The live window's dashboard says the same values in five boxes as wide as a window;
// beside the plots they would take the room the plots need. Here each value is one line
// under its caption's section, in the same texts (captions and figures) as the live
// dashboard, and a section folds away with a click. While two cursors are set, a section
// atop the others gives the band between them: its time, the distance flown and each
// plotted line's lowest, highest and mean value. The list is as wide as the widest of
// all these texts can be, whatever the lines plotted, so it never moves the plots.
// GUI thread only.
class CursorValues : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CursorValues(QWidget* parent = nullptr);

  void show_update(const TelemetryUpdate& update);
  // The texts shown before any row. (Not `reset()`: that is the view's own virtual
  // slot, which Qt calls whenever the model resets.)
  void show_no_row();
  // (caption, value) of every value line, in the live dashboard's order: its four
  // sections top to bottom, then the sticks throttle, yaw, pitch, roll.
  std::vector<std::pair<QString, QString>> lines() const;
  // The value shown under `caption`, empty for none.
  QString value_of(const QString& caption) const;

  void show_band(const BandFigures& band, const std::vector<BandLine>& lines);
  void clear_band();
  // (caption, value) of every line of the band, from the time down; none without a band.
  std::vector<std::pair<QString, QString>> band_lines() const;

 private:
  struct Shown {
    QTreeWidgetItem* caption = nullptr;
    QTreeWidgetItem* value = nullptr;
  };
  Shown add_band_line(const QString& caption, bool wide);

  std::vector<QTreeWidgetItem*> values_;  // the item showing each value, in lines() order
  QTreeWidgetItem* band_ = nullptr;       // the band's heading, none while there is no band
  Shown band_time_;
  Shown band_distance_;
  std::vector<Shown> band_figures_;  // one per plotted line, below the time and distance
  QFont heading_font_;
  QFont caption_font_;
  QFont value_font_;
};

}  // namespace skyvane::review
