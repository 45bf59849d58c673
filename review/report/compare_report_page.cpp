// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report/compare_report_page.h"

#include <qcustomplot.h>

#include <QFontMetricsF>

#include "analysis/lap_compare.h"
#include "review/plots/lap_compare_view.h"
#include "review/report/lap_report_page.h"
#include "ui/palette.h"

namespace skyvane::review {

// Paints two compared laps as one report page, from the top down: heading, words, findings, then
// the plot in the height left. The laps are compared afresh in a view made for this page, whose
// title also heads it. Each text is measured before it is drawn, as its bottom edge sets where the
// next block starts.
void paint_compare_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                        const ReportComparison& compared, const ReportLook& look) {
  const ComparedLaps& laps = compared.laps;
  painter.fillRect(page, look.page);
  const LapComparison comparison =
      compare_laps(*laps.reference_csv, laps.reference, *laps.other_csv, laps.other);
  LapCompareView view;
  view.set_channels(compared.channels);
  view.show_comparison(comparison, {laps.reference_csv, laps.reference},
                       {laps.other_csv, laps.other}, laps.elsewhere_file, laps.reference_elsewhere);
  const QRectF body = paint_page_heading(painter, page, recording, view.title(), look);
  // The words on the page's own ink: the view's line of them is drawn for the dark window.
  painter.setPen(look.text);
  painter.setFont(ui_font(10, true));
  constexpr int FLAGS = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  QRectF said = painter.boundingRect(body, FLAGS, compared.words);
  painter.drawText(said, FLAGS, compared.words);
  if (!compared.findings.isEmpty()) {
    // Where the time went, under the words and above the plots that show it.
    painter.setFont(ui_font(9));
    const QString lines = compared.findings.join(QLatin1Char('\n'));
    const QRectF below(body.left(), said.bottom(), body.width(), body.bottom() - said.bottom());
    const QRectF listed = painter.boundingRect(below, FLAGS, lines);
    painter.drawText(listed, FLAGS, lines);
    // From here said covers the findings too, so the plot starts below them.
    said.setBottom(listed.bottom());
  }
  // Recoloured first: report_lap_lines copies each pen and changes only its width and dash, so the
  // ink set here stays.
  if (look.paper) put_on_paper(view);
  report_lap_lines(view);
  const double gap = QFontMetricsF(ui_font(10), painter.device()).height() * 0.6;
  // The gap comes off the height as well, which keeps the plot's lower edge on the body's.
  draw_plot(
      painter, view,
      QRectF(body.left(), said.bottom() + gap, body.width(), body.bottom() - said.bottom() - gap));
}

}  // namespace skyvane::review
