// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's plots on a printed page: dark ink on white, drawn as the plot's own
// lines and texts rather than a picture of them, so a PDF keeps them sharp and its
// text selectable.

#include <QColor>
#include <QRectF>

class QCustomPlot;
class QCPPainter;

namespace skyvane::review {

// The colours of a report page: light for paper, the window's dark for a phone.
struct ReportLook {
  bool paper = true;
  QColor page, card, text, muted, rule, accent, value;
};
ReportLook paper_look();
ReportLook screen_look();

// The colour a line of the dark window takes on paper: the window's bright colours
// darkened until they read on white, white itself as near-black.
QColor paper_color(const QColor& screen);

// Restyles a plot built in the window's dark colours for white paper: backgrounds,
// axes, grids, legends, lines and items; tick labels and legends at 8 pt.
void put_on_paper(QCustomPlot& plot);

// Lays the plot out at `area`'s size and draws it there with `painter`.
void draw_plot(QCPPainter& painter, QCustomPlot& plot, const QRectF& area);

}  // namespace skyvane::review
