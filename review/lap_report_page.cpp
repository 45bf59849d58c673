// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/lap_report_page.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "analysis/lap_compare.h"
#include "analysis/lap_output.h"
#include "review/lap_compare_view.h"
#include "ui/palette.h"

namespace skyvane::review {
// Lays a page out as a heading band across the top, the lap table as text below it and, when there
// is a second best lap, a plot of the best lap against that one to the right. The layout is in
// shares of the page, so it follows whatever rectangle the caller gives. The plot comes from a
// widget that is never shown: it is sized in device pixels, given the comparison, rendered to a
// pixmap and drawn back into the page.
void paint_laps_page(QPainter& painter, const QRectF& page, const Recording& recording,
                     const LapTable& laps) {
  painter.fillRect(page, QColor(COLOR_BG));
  const double margin = page.width() * 0.025;
  const QRectF inner = page.adjusted(margin, margin, -margin, -margin);
  painter.setPen(QColor(COLOR_ACCENT));
  painter.setFont(ui_font(16, true));
  const QRectF heading(inner.left(), inner.top(), inner.width(), inner.height() * 0.06);
  painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Laps (%1)").arg(laps.laps.size()));
  painter.setPen(QColor(COLOR_TEXT_MUTED));
  painter.setFont(ui_font(9));
  painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter,
                   QFileInfo(recording.path).fileName());

  const Lap* next = second_best_lap(laps);
  // Without a second lap there is no plot, and the table takes the whole width. With one, an inner
  // width of 1000 gives the table 420 and leaves the plot the rest, less half a margin.
  const double table_width = next != nullptr ? inner.width() * 0.42 : inner.width();
  const QRectF table(inner.left(), heading.bottom(), table_width,
                     inner.bottom() - heading.bottom());
  painter.fillRect(table, QColor(COLOR_CARD));
  painter.setPen(QColor(COLOR_GREEN));
  painter.setFont(mono_font(9));
  painter.drawText(table.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(laps_table(laps)));
  if (next == nullptr) return;

  const QRectF plot_area(table.right() + margin / 2, table.top(),
                         inner.right() - table.right() - margin / 2, table.height());
  // The painter may be scaled, as for print, so the view is sized in the device's pixels, not the
  // page's units: at a scale of 4 an area 500 wide is rendered 2000 wide and stays sharp.
  const QRect device = painter.transform().mapRect(plot_area).toRect();
  LapCompareView view;
  view.resize(device.size());
  // Both laps are of one recording, hence the same csv twice. A lap in `next` is taken to mean
  // that `laps.best` is set.
  view.show_comparison(compare_laps(recording.csv, laps.laps[*laps.best], recording.csv, *next));
  painter.drawPixmap(plot_area, view.toPixmap(device.width(), device.height()),
                     QRectF(0, 0, device.width(), device.height()));
  // In the heading, clear of the legend in the plot's corner.
  painter.setPen(QColor(COLOR_TEXT_PRIMARY));
  painter.setFont(ui_font(11, true));
  painter.drawText(heading, Qt::AlignHCenter | Qt::AlignVCenter, view.title());
}

}  // namespace skyvane::review
