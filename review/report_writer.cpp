// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report_writer.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "analysis/laps.h"
#include "analysis/summary_output.h"
#include "review/flight_plots.h"
#include "review/gate_layer.h"
#include "review/lap_report_page.h"
#include "review/track_map.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// A landscape A4 page at 150 dots per inch: the PNG has the same layout as a PDF page.
constexpr int DPI = 150;
// A4 landscape is 297 x 210 mm: 297 / 25.4 * 150 = 1753.9 and 210 / 25.4 * 150 = 1240.2, rounded
// to whole pixels. A change of DPI needs these two numbers worked out again.
const QSize PAGE_PIXELS(1754, 1240);

// What follows the last dot, in lower case: "Flight.1.PDF" gives "pdf", and a name without a dot
// gives an empty text.
QString suffix_of(const QString& path) { return QFileInfo(path).suffix().toLower(); }

// The figures as two lines, titles over values, in columns as wide as the wider.
void paint_figures(QPainter& painter, const QRectF& area, const FlightSummary& summary) {
  const auto titles = summary_titles();
  const auto cells = summary_cells(summary);
  // The columns share the width equally. The loop counts by the titles and indexes the cells with
  // the same number, so summary_cells must give at least as many entries as summary_titles.
  const double width = area.width() / double(titles.size());
  const double line = area.height() / 2;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const QRectF title(area.left() + double(i) * width, area.top(), width, line);
    const QRectF value = title.translated(0, line);
    painter.setPen(QColor(COLOR_TEXT_MUTED));
    painter.setFont(ui_font(9, true));
    painter.drawText(title, Qt::AlignCenter, QString::fromStdString(titles[i]));
    painter.setPen(QColor(COLOR_GREEN));
    painter.setFont(mono_font(10, true));
    painter.drawText(value, Qt::AlignCenter, QString::fromStdString(cells[i]));
  }
}

}  // namespace

// Judges the name alone; whether the file can be written shows when write_report tries.
bool is_report_path(const QString& path) {
  const QString suffix = suffix_of(path);
  return suffix == QStringLiteral("pdf") || suffix == QStringLiteral("png");
}

void paint_report_page(QPainter& painter, const QRectF& page, const Recording& recording,
                       int flight, const std::optional<GateSet>& gates) {
  // `flight` is used unchecked here and for the summaries below, so the caller must pass an index
  // that exists: write_report clamps it for a PNG and loops over the flights for a PDF.
  const FlightRows& rows = recording.flights[std::size_t(flight)];
  painter.fillRect(page, QColor(COLOR_BG));
  // The same margin on all four sides, taken from the width: 43.85 on a page 1754 wide.
  const double margin = page.width() * 0.025;
  QRectF inner = page.adjusted(margin, margin, -margin, -margin);

  painter.setPen(QColor(COLOR_ACCENT));
  painter.setFont(ui_font(16, true));
  // The flight's number and the file's name share this one rectangle, one aligned left and the
  // other right.
  const QRectF heading(inner.left(), inner.top(), inner.width(), inner.height() * 0.06);
  painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Flight %1 of %2").arg(flight + 1).arg(recording.flights.size()));
  painter.setPen(QColor(COLOR_TEXT_MUTED));
  painter.setFont(ui_font(9));
  painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter,
                   QFileInfo(recording.path).fileName());

  const QRectF figures(inner.left(), heading.bottom(), inner.width(), inner.height() * 0.08);
  painter.fillRect(figures, QColor(COLOR_CARD));
  paint_figures(painter, figures, recording.summaries[std::size_t(flight)]);

  const double top = figures.bottom() + margin / 2;
  // The map is a square, limited by the height left or by 38% of the width. On the PNG about 969
  // pixels are left below the figures and 38% of the width is 633, so the width decides.
  const double side = std::min(inner.bottom() - top, inner.width() * 0.38);
  const QRectF map_area(inner.left(), top, side, side);
  TrackMap map;
  map.show_flight(recording.csv, rows);
  (new GateLayer(&map))->set_gates(gates);  // the map owns it
  map.paint_map(painter, map_area);

  // The plots are drawn at the page's own pixel size, so lines and texts keep their
  // proportions whatever the device's resolution.
  const QRectF plot_area(map_area.right() + margin / 2, top,
                         inner.right() - map_area.right() - margin / 2, inner.bottom() - top);
  const QRect device = painter.transform().mapRect(plot_area).toRect();
  FlightPlots plots;
  plots.resize(device.size());
  plots.show_flight(recording.csv, rows, flight_times(recording.csv, rows));
  // Looked up after show_flight, so that lines it may have made are hidden too before the picture
  // is taken.
  for (auto* line : plots.findChildren<QCPItemStraightLine*>()) line->setVisible(false);
  painter.drawPixmap(plot_area, plots.toPixmap(device.width(), device.height()),
                     QRectF(0, 0, device.width(), device.height()));
}

QString write_report(const Recording& recording, const QString& path, int png_flight,
                     const std::optional<GateSet>& gates) {
  if (!is_report_path(path)) {
    return QStringLiteral("%1: a report is a .pdf or a .png file").arg(path);
  }
  // Checked before the clamp below, which would otherwise get an upper bound of -1, under its
  // lower bound of 0.
  if (recording.flights.empty()) {
    return QStringLiteral("%1: the recording has no rows, so no flight to report")
        .arg(recording.path);
  }
  const QString cannot_write = QStringLiteral("%1: cannot be written").arg(path);
  if (suffix_of(path) == QStringLiteral("png")) {
    // A flight out of range becomes the nearest one: with 3 flights, 7 gives index 2 and -1 gives
    // 0.
    const int flight = std::clamp(png_flight, 0, int(recording.flights.size()) - 1);
    QImage image(PAGE_PIXELS, QImage::Format_RGB32);
    // Fonts are sized in points: at the PDF's resolution they take the same room.
    const int dots_per_metre = int(DPI / 0.0254 + 0.5);
    // 150 / 0.0254 is 5905.5, rounded to 5906 dots per metre. Set before the painter starts, so
    // that a 9 point font comes out about 19 pixels high.
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    QPainter painter(&image);
    paint_report_page(painter, QRectF(QPointF(0, 0), QSizeF(PAGE_PIXELS)), recording, flight,
                      gates);
    // The painter must let go of the image before it is saved.
    painter.end();
    return image.save(path, "PNG") ? QString() : cannot_write;
  }
  QPdfWriter pdf(path);
  pdf.setResolution(DPI);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  // Without margins pdf.width() and pdf.height() span the whole sheet; paint_report_page leaves
  // its own margin.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(
      QStringLiteral("Skyvane flight report: %1").arg(QFileInfo(recording.path).fileName()));
  pdf.setCreator(QStringLiteral("skyvane-review"));
  QPainter painter;
  // Starting the painter opens the file, so a path that cannot be written shows here.
  if (!painter.begin(&pdf)) return cannot_write;
  for (int f = 0; f < int(recording.flights.size()); ++f) {
    // begin() has already opened the first page. Three flights with gates make four pages: three
    // for the flights and one for the laps.
    if (f > 0) pdf.newPage();
    paint_report_page(painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), recording,
                      f, gates);
  }
  if (gates) {
    pdf.newPage();
    paint_laps_page(painter, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), recording,
                    find_laps(recording.csv, recording.flights, *gates));
  }
  return painter.end() ? QString() : cannot_write;
}

}  // namespace skyvane::review
