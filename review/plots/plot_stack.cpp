// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/plot_stack.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "review/plots/flight_plots.h"
#include "ui/palette.h"

namespace skyvane::review {

PlotStack::PlotStack(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("plot_stack"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // The time axis always fits the width; only the stack of boxes can outgrow the pane.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  set_palette_colors(viewport(), COLOR_TEXT_PRIMARY, COLOR_BG);
  viewport()->setAutoFillBackground(true);
  plots_ = new FlightPlots(this);
  setWidget(plots_);
  // The plots take the keys (cursor, zoom to fit); the pane around them needs none.
  setFocusProxy(plots_);
  // QCustomPlot takes every wheel turn, even where no box is under the pointer.
  plots_->installEventFilter(this);
}

bool PlotStack::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plots_ || event->type() != QEvent::Wheel) {
    return QScrollArea::eventFilter(watched, event);
  }
  const QPoint at = static_cast<QWheelEvent*>(event)->position().toPoint();
  for (const QCPAxisRect* box : plots_->boxes()) {
    if (box->rect().contains(at)) return false;
  }
  QCoreApplication::sendEvent(verticalScrollBar(), event);
  return true;
}

}  // namespace skyvane::review
