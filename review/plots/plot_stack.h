// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flight's plots in a pane that scrolls once they no longer fit.

#include <QScrollArea>

namespace skyvane::review {

class FlightPlots;

// Holds the FlightPlots at the pane's width and height while every box keeps its least
// height; beyond that the stack grows downwards and scrolls, so nine channels on a
// laptop stay readable instead of squeezed into slivers. One plot widget inside, so the
// cursor, the zoom and the legends stay shared. GUI thread only.
class PlotStack : public QScrollArea {
  Q_OBJECT

 public:
  explicit PlotStack(QWidget* parent = nullptr);
  FlightPlots* plots() const { return plots_; }

 private:
  FlightPlots* plots_ = nullptr;
};

}  // namespace skyvane::review
