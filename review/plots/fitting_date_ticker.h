// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Date ticks spaced so that no two of their labels meet, however many days a chart spans.

#include <qcustomplot.h>

#include <QFont>

namespace skyvane::review {

// A date axis's ticker that knows the axis's length in pixels and the labels' font: of
// QCustomPlot's date steps (a day, two, five, a week, two, a month, ...) it takes the
// shortest whose labels keep a gap, never less than a day, so a date is never written
// twice. The ticks sit at local noon, where a chart of days puts its points. GUI thread
// only.
class FittingDateTicker : public QCPAxisTickerDateTime {
 public:
  explicit FittingDateTicker(const QFont& label_font);

  // The axis's length in pixels, known once the plot is laid out; until then (0) a
  // day's step. Says whether it changed.
  bool set_length(int pixels);

 protected:
  double getTickStep(const QCPRange& range) override;

 private:
  QFont font_;
  int length_ = 0;
};

}  // namespace skyvane::review
