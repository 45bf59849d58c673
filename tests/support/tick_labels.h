// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a plot draws its tick labels, for the tests that check that none meets another.

#include <qcustomplot.h>

#include <QList>
#include <QRectF>
#include <algorithm>

#include "review/plots/fitting_ticker.h"

namespace skyvane::test {

// Where QCPAxis draws each tick label of `axis`, in the plot's pixels: beside a value
// axis, centred on its tick; under a time axis, centred on its tick.
inline QList<QRectF> tick_label_rects(const QCPAxis& axis) {
  QList<QRectF> out;
  if (!axis.visible() || !axis.tickLabels()) return out;
  const QCPAxisRect* box = axis.axisRect();
  const double distance =
      axis.offset() + std::max(0, axis.tickLengthOut()) + axis.tickLabelPadding();
  const QVector<double> ticks = axis.tickVector();
  const QVector<QString> labels = axis.tickVectorLabels();
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    const QSizeF size = review::FittingTicker::label_bounds(axis.tickLabelFont(), labels[i]).size();
    const double at = axis.coordToPixel(ticks[i]);
    if (axis.axisType() == QCPAxis::atLeft) {
      out.append(QRectF(box->left() - distance - size.width(), at - size.height() / 2, size.width(),
                        size.height()));
    } else if (axis.axisType() == QCPAxis::atBottom) {
      out.append(
          QRectF(at - size.width() / 2, box->bottom() + distance, size.width(), size.height()));
    }
  }
  return out;
}

}  // namespace skyvane::test
