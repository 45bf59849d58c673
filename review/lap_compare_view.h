// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps overlaid along the reference lap's distance (analysis/lap_compare.h lays the
// other lap on it sector by sector): speed, throttle and the time the other lap is
// behind the reference.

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

  // `other_file` names the other lap's recording when it is not the reference's.
  void show_comparison(const LapComparison& comparison, const QString& other_file = {});
  void clear_comparison();
  QList<QCPAxisRect*> boxes() const { return boxes_; }
  // "Lap 1.2 (reference) against lap 1.1" (with " of other.csv" for a lap of another
  // recording), empty without a comparison.
  QString title() const { return title_; }

 signals:
  // Each lap's time since its start at the distance clicked.
  void cursor_requested(double reference_time_s, double other_time_s);

 private:
  void follow_range(const QCPRange& range);

  QList<QCPAxisRect*> boxes_;
  std::vector<double> distance_;
  std::vector<double> reference_time_;
  std::vector<double> other_time_;
  QString title_;
  bool following_ = false;
};

}  // namespace skyvane::review
