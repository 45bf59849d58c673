// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report/report_writer.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "analysis/summary_output.h"
#include "review/map/gate_layer.h"
#include "review/map/track_map.h"
#include "review/plots/flight_plots.h"
#include "review/report/compare_report_page.h"
#include "review/report/lap_report_page.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Writes a recording as a PDF with a page for each flight, or as a PNG of one flight. write_report
// checks the path and the flights, then both kinds go through paint_report_page, which lays out
// one flight's map, figures, laps and plots. When gates are given the laps are found once and
// shared by the pages, and the PDF gets a laps page; a comparison adds another. Pages are measured
// in units of layout_dpi, which the PDF and the image must both take as their resolution. An empty
// result means success, otherwise it is the message to show.
QString suffix_of(const QString& path) { return QFileInfo(path).suffix().toLower(); }

// The plots lay out their texts with the screen's font metrics, so pages are drawn in
// units of the screen's resolution: a font of 8 pt then measures and prints as 8 pt.
int layout_dpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen it is 96, and never below 1, since page sizes are multiplied by it and
  // report_image divides by the result.
  return screen != nullptr ? std::max(1, int(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

// The page in those units, landscape.
QSizeF page_units(const QPageSize& size) {
  const QSizeF inches = size.size(QPageSize::Inch);
  const double dpi = layout_dpi();
  // The longer side becomes the width: A4, 8.27 by 11.69 inches, at 96 units an inch gives about
  // 1122 by 794.
  return {std::max(inches.width(), inches.height()) * dpi,
          std::min(inches.width(), inches.height()) * dpi};
}

// The figures as a list of title and value, two to a line.
double paint_figures(QPainter& painter, const QRectF& area, const FlightSummary& summary,
                     const ReportLook& look) {
  // Titles and cells are two lists read by the same index.
  const auto titles = summary_titles();
  const auto cells = summary_cells(summary);
  const double line = QFontMetricsF(mono_font(9), painter.device()).height() * 1.35;
  const double half = area.width() / 2;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // shown counts only what is drawn, so the figure left out makes no hole in the grid.
    if (titles[i] == "flight") continue;  // the page's heading says it
    const std::size_t row = shown / 2;    // two a row
    const QRectF cell(area.left() + double(shown % 2) * half, area.top() + double(row) * line,
                      half - 8, line);
    painter.setPen(look.muted);
    painter.setFont(ui_font(9));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(titles[i]));
    painter.setPen(look.value);
    painter.setFont(mono_font(9, true));
    painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(cells[i]));
    ++shown;
  }
  const std::size_t rows = (shown + 1) / 2;
  return double(rows) * line;
}

}  // namespace

// The suffix is compared in lower case, so "Report.PDF" passes.
bool is_report_path(const QString& path) {
  const QString suffix = suffix_of(path);
  return suffix == QStringLiteral("pdf") || suffix == QStringLiteral("png");
}

QPageSize report_page_size() {
  // Only the US system gets Letter; the UK's imperial one gets A4 like the metric system.
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                       ? QPageSize::Letter
                       : QPageSize::A4);
}

// flight counts from 0 and must be a valid index into both flights and summaries. laps may be
// null, which leaves the table out.
void paint_report_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                       int flight, const std::optional<GateSet>& gates, const LapTable* laps,
                       const ReportLook& look) {
  const FlightRows& rows = recording.flights[std::size_t(flight)];
  painter.fillRect(page, look.page);
  QString title = QStringLiteral("Flight %1 of %2").arg(flight + 1).arg(recording.flights.size());
  if (const QString start = recorded_at(recording, rows.first); !start.isEmpty()) {
    // The last 8 characters of "2026-05-14 18:02:31" are the time; the heading already shows the
    // date.
    title += QStringLiteral("  \u00b7  from %1").arg(start.right(8));
  }
  const QRectF body = paint_page_heading(painter, page, recording, title, look);
  const double gap = body.width() * 0.02;

  // The left column: figures, this flight's laps, and the map in all the height left,
  // as wide as that height allows, so no block of the page stays empty.
  std::size_t flight_laps = 0;
  if (laps != nullptr) {
    // Adds 1 for each match; the flight in a lap's id counts from 1.
    for (const Lap& lap : laps->laps) flight_laps += lap.id.flight == std::size_t(flight) + 1;
  }
  // At least one row, which leaves space for the line that says there is no lap. At 40 % of the
  // body the table stops growing, and paint_lap_rows counts the laps that do not fit.
  const double table_height =
      laps != nullptr ? std::min(lap_rows_height(painter, std::max<std::size_t>(flight_laps, 1)),
                                 body.height() * 0.4)
                      : 0.0;
  // Two figures a row, every title but "flight": as many rows as paint_figures draws.
  const std::size_t figure_rows = summary_titles().size() / 2;
  const double figures_height =
      QFontMetricsF(mono_font(9), painter.device()).height() * 1.35 * double(figure_rows);
  const double map_height = body.height() - figures_height - table_height - 2 * gap;
  // As wide as the map is high, within limits: in a body 1000 wide, a height of 300 gives 340, 400
  // gives 400 and 500 gives 440.
  const double column = std::clamp(map_height, body.width() * 0.34, body.width() * 0.44);

  const QRectF map_area(body.left(), body.top(), column, map_height);
  TrackMap map;
  map.set_paper(look.paper);
  map.show_flight(recording.csv, rows);
  auto* gate_layer = new GateLayer(&map);  // the map owns it
  gate_layer->set_gates(gates);
  map.paint_map(painter, map_area);
  painter.setPen(QPen(look.rule, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(map_area);

  const QRectF figures(body.left(), map_area.bottom() + gap, column, figures_height);
  paint_figures(painter, figures, recording.summaries[std::size_t(flight)], look);
  if (laps != nullptr) {
    // Takes all that is left down to the body's edge, so rounding in the heights above ends up
    // here.
    const QRectF table(body.left(), figures.bottom() + gap, column,
                       body.bottom() - figures.bottom() - gap);
    if (flight_laps == 0) {
      painter.setPen(look.muted);
      painter.setFont(ui_font(9));
      painter.drawText(table, Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("No lap completed in this flight"));
    } else {
      paint_lap_rows(painter, table, *laps, std::size_t(flight + 1), look);
    }
  }

  const QRectF plot_area(map_area.right() + gap, body.top(), body.right() - map_area.right() - gap,
                         body.height());
  FlightPlots plots;
  plots.set_medium(FlightPlots::Medium::PAGE);
  plots.show_flight(recording.csv, rows, flight_times(recording.csv, rows));
  // Hidden, not removed, as the plots own these items.
  for (auto* line : plots.findChildren<QCPItemStraightLine*>()) line->setVisible(false);
  if (look.paper) put_on_paper(plots);
  draw_plot(painter, plots, plot_area);
}

QImage report_image(const Recording& recording, int flight, const std::optional<GateSet>& gates,
                    const ReportLook& look, QSize pixels) {
  QImage image(pixels, QImage::Format_RGB32);
  // 96 dots an inch make 3780 a metre. The page's fonts are measured on the image, so it has to
  // claim the resolution the page was laid out in.
  const int dots_per_metre = int(std::lround(layout_dpi() / 0.0254));
  image.setDotsPerMeterX(dots_per_metre);
  image.setDotsPerMeterY(dots_per_metre);
  const QSizeF page = page_units(report_page_size());
  std::optional<LapTable> laps;
  if (gates) laps = find_laps(recording.csv, recording.flights, *gates);
  QCPPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // From page units to pixels: 2244 pixels across a page of 1122 units doubles everything, texts
  // included. The two axes scale separately, so pixels in other proportions than the page stretch
  // it.
  painter.scale(pixels.width() / page.width(), pixels.height() / page.height());
  paint_report_page(painter, QRectF(QPointF(0, 0), page), recording, flight, gates,
                    laps ? &*laps : nullptr, look);
  // Ended before the return, so no painter is active on the image when it is handed over.
  painter.end();
  return image;
}

QString write_report(const Recording& recording, const QString& path, int png_flight,
                     const std::optional<GateSet>& gates, const std::optional<LapId>& chosen_lap,
                     const std::optional<ReportComparison>& compared) {
  if (!is_report_path(path)) {
    return QStringLiteral("%1: a report is a .pdf or a .png file").arg(path);
  }
  // Checked before the clamp below, whose upper bound would be -1 with no flights, and before a
  // file is opened.
  if (recording.flights.empty()) {
    return QStringLiteral("%1: the recording has no rows, so no flight to report")
        .arg(recording.path);
  }
  QString cannot_write = QStringLiteral("%1: cannot be written").arg(path);
  if (suffix_of(path) == QStringLiteral("png")) {
    // An index outside the recording goes to the nearest flight.
    const int flight = std::clamp(png_flight, 0, int(recording.flights.size()) - 1);
    return report_image(recording, flight, gates, screen_look()).save(path, "PNG") ? QString()
                                                                                   : cannot_write;
  }
  QPdfWriter pdf(path);
  // Has to equal the units the plots lay out in; the page's width and height, read further down,
  // follow from it and from the size, orientation and margins set here.
  pdf.setResolution(layout_dpi());
  pdf.setPageSize(report_page_size());
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(
      QStringLiteral("Skyvane flight report: %1").arg(QFileInfo(recording.path).fileName()));
  pdf.setCreator(QStringLiteral("skyvane-review"));
  std::optional<LapTable> laps;
  if (gates) laps = find_laps(recording.csv, recording.flights, *gates);
  const ReportLook look = paper_look();
  QCPPainter painter;
  if (!painter.begin(&pdf)) return cannot_write;
  // Lines and texts go to the file as they are, not through a picture of them.
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
  for (int f = 0; f < int(recording.flights.size()); ++f) {
    // begin has already opened the first page, so only later flights ask for one.
    if (f > 0) pdf.newPage();
    paint_report_page(painter, page, recording, f, gates, laps ? &*laps : nullptr, look);
  }
  if (laps) {
    pdf.newPage();
    paint_laps_page(painter, page, recording, *laps, chosen_lap, look);
  }
  if (compared) {
    pdf.newPage();
    paint_compare_page(painter, page, recording, *compared, look);
  }
  // The PDF is completed in end(), so its result counts as well as that of begin.
  return painter.end() ? QString() : cannot_write;
}

}  // namespace skyvane::review
