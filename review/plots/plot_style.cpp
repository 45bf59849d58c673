// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/plot_style.h"

#include <qcustomplot.h>
#include <QLocale>

#include "ui/palette.h"

namespace skyvane::review {

void dark_axis(QCPAxis* axis, const QColor& zero_line) {
  // Tick labels follow the widget's locale, which is the desktop's: a "." whatever it is,
  // as every other number of the program.
  axis->parentPlot()->setLocale(QLocale::c());
  const QColor muted(COLOR_TEXT_MUTED);
  axis->setBasePen(QPen(muted));
  axis->setTickPen(QPen(muted));
  axis->setSubTickPen(QPen(muted));
  axis->setTickLabelColor(muted);
  axis->setLabelColor(muted);
  axis->setTickLabelFont(ui_font(8));
  axis->setLabelFont(ui_font(9, true));
  axis->grid()->setPen(QPen(QColor(COLOR_BORDER), 0, Qt::DotLine));
  axis->grid()->setZeroLinePen(QPen(zero_line));
}

void dark_axis(QCPAxis* axis) { dark_axis(axis, QColor(COLOR_BORDER)); }

}  // namespace skyvane::review
