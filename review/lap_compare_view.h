// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps overlaid by the distance flown since the start/finish line: speed, throttle
// and the time the other lap is behind the reference.

#include <qcustomplot.h>

#include "analysis/lap_compare.h"

namespace skyvane::review {

// Three boxes sharing the distance axis; the reference in the accent colour, the other
// lap in amber; the delta above 0 where the other lap is behind. Wheel zooms the
// distance; a click asks for the cursor at that distance of the other lap. GUI thread
// only.
class LapCompareView : public QCustomPlot {
  Q_OBJECT

 public:
  explicit LapCompareView(QWidget* parent = nullptr);

  void show_comparison(const LapComparison& comparison);
  void clear_comparison();
  QList<QCPAxisRect*> boxes() const { return boxes_; }
  // "Lap 1.2 (reference) against lap 1.1", empty without a comparison.
  QString title() const { return title_; }

 signals:
  // The other lap's time since its start at the distance clicked.
  void cursor_requested(double other_time_s);

 private:
  void follow_range(const QCPRange& range);

  QList<QCPAxisRect*> boxes_;
  std::vector<double> distance_;
  std::vector<double> other_time_;
  QString title_;
  bool following_ = false;
};

}  // namespace skyvane::review
