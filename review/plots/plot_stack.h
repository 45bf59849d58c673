// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flight's plots in a pane that scrolls once they no longer fit.

#include <QScrollArea>

namespace skyvane::review {

class FlightPlots;

// Holds the FlightPlots at the pane's width and height while every box keeps its least
// height; beyond that the stack grows downwards and scrolls, so nine channels on a
// laptop stay readable instead of squeezed into slivers. One plot widget inside, so the
// cursor, the zoom and the legends stay shared. The wheel over a box zooms its time, as
// ever; beside or between the boxes (the value axes' labels, the legend rows) it scrolls
// the stack. GUI thread only.
class PlotStack : public QScrollArea {
  Q_OBJECT

 public:
  explicit PlotStack(QWidget* parent = nullptr);
  FlightPlots* plots() const { return plots_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FlightPlots* plots_ = nullptr;
};

}  // namespace skyvane::review
