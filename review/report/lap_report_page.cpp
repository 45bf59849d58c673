// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report/lap_report_page.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "analysis/lap_compare.h"
#include "analysis/lap_output.h"
#include "review/plots/lap_compare_view.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Two laps closer than this draw one line over the other.
constexpr double DISTINCT_LAP_S = 0.05;
// The table's fonts and row_height share this size, so the rows grow with their text.
constexpr int TABLE_POINTS = 8;

QString seconds(const std::optional<double>& s) { return QString::fromStdString(time_text(s)); }

// Measured on the painter's device, because a point size turns into units by that device's
// resolution. The table and the laps page take their heights from here, so they agree on where a
// row ends.
double row_height(const QPainter& painter) {
  return QFontMetricsF(mono_font(TABLE_POINTS), painter.device()).height() * 1.3;
}

}  // namespace

// A chosen lap that is the best itself, or that find_lap does not find, falls through to the
// automatic picks. Null also when the table has no best lap, so a caller holding a lap from here
// may read laps.best.
const Lap* report_other_lap(const LapTable& laps, const std::optional<LapId>& chosen) {
  if (!laps.best) return nullptr;
  const Lap& best = laps.laps[*laps.best];
  if (chosen && !(*chosen == best.id)) {
    if (const Lap* lap = find_lap(laps, *chosen)) return lap;
  }
  if (const Lap* lap = next_distinct_lap(laps, DISTINCT_LAP_S)) return lap;
  return second_best_lap(laps);
}

// The scan runs from from_row to the end of the recording, not of a flight. The stamps are
// milliseconds since 1970, and a cell that is zero, negative or not finite counts as no stamp.
QString recorded_at(const Recording& recording, std::size_t from_row) {
  const auto& stamps = recording.csv.columns[csv_column::TIMESTAMP];
  for (std::size_t r = from_row; r < stamps.size(); ++r) {
    if (!std::isfinite(stamps[r]) || stamps[r] <= 0) continue;
    // The pattern has a fixed width: paint_report_page takes the last 8 characters as the time of
    // day.
    return QDateTime::fromMSecsSinceEpoch(qint64(stamps[r]))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  return {};
}

// The margin is a share of the page's height on all four sides. The rule lies 0.3 of a line under
// the heading and the body starts at 0.8, which leaves half a line of air between them.
QRectF paint_page_heading(QPainter& painter, const QRectF& page, const Recording& recording,
                          const QString& title, const ReportLook& look) {
  const double margin = page.height() * 0.035;
  const QRectF inner = page.adjusted(margin, margin, -margin, -margin);
  const double line = QFontMetricsF(ui_font(10), painter.device()).height();
  const QRectF heading(inner.left(), inner.top(), inner.width(), line * 2.4);
  painter.setPen(look.accent);
  painter.setFont(ui_font(16, true));
  painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, title);
  const QString when = recorded_at(recording);
  painter.setPen(look.text);
  painter.setFont(ui_font(10, true));
  // This text and the file name share the heading's rectangle, one at its top and one at its
  // bottom, so they do not need rectangles of their own.
  painter.drawText(heading, Qt::AlignRight | Qt::AlignTop,
                   when.isEmpty() ? QStringLiteral("No Timestamp recorded")
                                  : QStringLiteral("Recorded %1").arg(when));
  painter.setPen(look.muted);
  painter.setFont(ui_font(9));
  painter.drawText(heading, Qt::AlignRight | Qt::AlignBottom, QFileInfo(recording.path).fileName());
  painter.setPen(QPen(look.rule, 1.0));
  painter.drawLine(QPointF(heading.left(), heading.bottom() + line * 0.3),
                   QPointF(heading.right(), heading.bottom() + line * 0.3));
  return QRectF(inner.left(), heading.bottom() + line * 0.8, inner.width(),
                inner.bottom() - heading.bottom() - line * 0.8);
}

// One row more than the laps, for the titles: 5 laps take 6 rows.
double lap_rows_height(const QPainter& painter, std::size_t rows) {
  return row_height(painter) * double(rows + 1);
}

void paint_lap_rows(QPainter& painter, const QRectF& area, const LapTable& laps,
                    std::optional<std::size_t> flight, const ReportLook& look) {
  // Pointers into laps.laps, so the table must stay unchanged while they are in use.
  std::vector<const Lap*> shown;
  for (const Lap& lap : laps.laps) {
    if (!flight || lap.id.flight == *flight) shown.push_back(&lap);
  }
  // Taken over the whole table, so the columns are the same whichever flight is shown: 3 sectors
  // make 3 + 3 + 1 = 7 columns.
  const std::size_t sectors = sector_count(laps);
  QStringList titles{QStringLiteral("Lap"), QStringLiteral("Time s"), QStringLiteral("Gap s")};
  for (std::size_t s = 0; s < sectors; ++s) titles << QStringLiteral("S%1").arg(s + 1);
  titles << QStringLiteral("Top m/s");
  const double height = row_height(painter);
  const double width = area.width() / double(titles.size());
  painter.save();
  // Keeps long cells inside the area; the restore at the end lifts the clip again for the blocks
  // that follow.
  painter.setClipRect(area);
  painter.fillRect(QRectF(area.left(), area.top(), area.width(), height), look.card);
  painter.setPen(look.muted);
  painter.setFont(ui_font(TABLE_POINTS, true));
  for (int c = 0; c < titles.size(); ++c) {
    painter.drawText(QRectF(area.left() + c * width, area.top(), width - 4, height),
                     Qt::AlignRight | Qt::AlignVCenter, titles[c]);
  }
  // Rows left after the titles: an area 5 rows high has room for 4. The 1e-6 saves the last row
  // when the area was sized to an exact number of rows and the division lands just below it. The
  // max keeps a tiny area from turning a negative number into a huge unsigned one.
  const std::size_t room =
      std::size_t(std::max(0.0, std::floor(area.height() / height + 1e-6) - 1));
  const bool cut = shown.size() > room;
  // A table that is cut gives its last row to the count: with room for 4 and 10 laps, 3 are listed
  // and the line says 7 more.
  const std::size_t rows = cut ? (room > 0 ? room - 1 : 0) : shown.size();
  // The best lap of the whole table, so on a flight's page the gaps may refer to a lap of another
  // flight.
  const double best = laps.best ? laps.laps[*laps.best].time_s : 0.0;
  for (std::size_t r = 0; r < rows; ++r) {
    const Lap& lap = *shown[r];
    QStringList cells{QString::fromStdString(lap_id_text(lap.id)), seconds(lap.time_s),
                      lap.best ? QStringLiteral("best")
                               : QStringLiteral("+%1").arg(lap.time_s - best, 0, 'f', 3)};
    // Runs parallel to cells and is read by the same index, so a new column needs an entry in
    // both.
    std::vector<bool> bold{lap.best, lap.best, lap.best};
    for (std::size_t s = 0; s < sectors; ++s) {
      // A lap with fewer sectors than the table has columns gets an empty time here, which keeps
      // its top speed in the last column.
      const auto& t = s < lap.sectors_s.size() ? lap.sectors_s[s] : std::nullopt;
      cells << seconds(t);
      // An exact comparison, so laps that tie for a sector are all bold.
      bold.push_back(t && s < laps.best_sectors.size() && laps.best_sectors[s] == t);
    }
    cells << (lap.top_speed_mps ? QString::number(*lap.top_speed_mps, 'f', 2)
                                : QStringLiteral("-"));
    bold.push_back(false);
    const double top = area.top() + double(r + 1) * height;
    if (r % 2 == 1) painter.fillRect(QRectF(area.left(), top, area.width(), height), look.card);
    for (int c = 0; c < cells.size(); ++c) {
      painter.setPen(bold[std::size_t(c)] ? look.value : look.text);
      painter.setFont(mono_font(TABLE_POINTS, bold[std::size_t(c)]));
      painter.drawText(QRectF(area.left() + c * width, top, width - 4, height),
                       Qt::AlignRight | Qt::AlignVCenter, cells[c]);
    }
  }
  if (cut) {
    painter.setPen(look.muted);
    painter.setFont(ui_font(TABLE_POINTS));
    // Row 0 holds the titles, so the line after the listed laps is row rows + 1.
    painter.drawText(
        QRectF(area.left(), area.top() + double(rows + 1) * height, area.width(), height),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1 more laps on the laps page").arg(shown.size() - rows));
  }
  painter.restore();
}

// The pens come back from the first pair found, for a key drawn outside the plot; with no pair
// they are default pens. Only width and dash change, so each line keeps the colour it has on
// entry.
std::pair<QPen, QPen> report_lap_lines(LapCompareView& view) {
  // Each channel's box holds its lines' pairs, the reference's first; the delta's box,
  // the last, holds one line of its own.
  std::optional<std::pair<QPen, QPen>> first;
  for (int box = 0; box + 1 < int(view.boxes().size()); ++box) {
    const QList<QCPGraph*> graphs = view.graphs(box);
    for (qsizetype g = 0; g + 1 < graphs.size(); g += 2) {
      QPen reference = graphs[g]->pen();
      QPen other = graphs[g + 1]->pen();
      reference.setWidthF(1.6);
      other.setWidthF(1.6);
      other.setStyle(Qt::DashLine);
      graphs[g]->setPen(reference);
      graphs[g + 1]->setPen(other);
      if (!first) first = std::pair(reference, other);
    }
  }
  return first.value_or(std::pair(QPen(), QPen()));
}

// Lays the page out by the table's length and by whether there is a second lap. Without one, the
// table has the full width and the page ends after the best sectors.
void paint_laps_page(QCPPainter& painter, const QRectF& page, const Recording& recording,
                     const LapTable& laps, const std::optional<LapId>& chosen,
                     const ReportLook& look) {
  painter.fillRect(page, look.page);
  const QRectF body = paint_page_heading(painter, page, recording,
                                         QStringLiteral("Laps (%1)").arg(laps.laps.size()), look);
  const double gap = body.width() * 0.02;
  const Lap* other = report_other_lap(laps, chosen);
  const double line = row_height(painter);
  // A short table goes above the comparison, which then has the page's width; a long
  // one beside it, down the page.
  const double needed = lap_rows_height(painter, laps.laps.size()) + 2.5 * line;
  const bool above = other == nullptr || needed < body.height() * 0.4;
  const double table_width = other == nullptr ? body.width()
                             : above          ? body.width() * 0.6
                                              : body.width() * 0.42;
  // Above the plot this is exactly lap_rows_height again, so no lap is cut; otherwise it is the
  // body less the lines kept for the best sectors.
  const QRectF table(body.left(), body.top(), table_width,
                     (above && other != nullptr ? needed : body.height()) - 2.5 * line);
  paint_lap_rows(painter, table, laps, std::nullopt, look);
  // The best sectors and what they add up to, under the table.
  const double shown = std::min(table.height(), lap_rows_height(painter, laps.laps.size()));
  QStringList best;
  for (std::size_t s = 0; s < laps.best_sectors.size(); ++s) {
    best << QStringLiteral("S%1 %2").arg(s + 1).arg(seconds(laps.best_sectors[s]));
  }
  painter.setPen(look.text);
  painter.setFont(mono_font(TABLE_POINTS));
  // 0.3 of a line down and 2.2 high: together the 2.5 lines kept free under the table.
  painter.drawText(
      QRectF(table.left(), table.top() + shown + line * 0.3, table.width(), line * 2.2),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
      QStringLiteral("Best sectors %1   theoretical best %2 s")
          .arg(best.join(QStringLiteral("  ")), seconds(laps.theoretical_best_s)));
  if (other == nullptr) return;

  // report_other_lap gives a lap only when there is a best one, so the index is set here.
  const Lap& reference = laps.laps[*laps.best];
  LapCompareView view;
  view.show_comparison(compare_laps(recording.csv, reference, recording.csv, *other),
                       {&recording.csv, reference}, {&recording.csv, *other});
  // Named above the plot, off the lines.
  if (look.paper) put_on_paper(view);
  // Kept for the key below, so its strokes match the lines in the plot.
  const auto [reference_pen, other_pen] = report_lap_lines(view);
  view.show_legend(false);

  const QRectF right = above ? QRectF(body.left(), table.bottom() + 2.5 * line, body.width(),
                                      body.bottom() - table.bottom() - 2.5 * line)
                             : QRectF(table.right() + gap, body.top(),
                                      body.right() - table.right() - gap, body.height());
  const double key = line * 1.6;
  // The first arg call fills %1 and %2 together; the next one takes %3, the lowest number left.
  const QString names[] = {
      QStringLiteral("Lap %1, best, %2 s")
          .arg(QString::fromStdString(lap_id_text(reference.id)), seconds(reference.time_s)),
      QStringLiteral("Lap %1, %2 s (+%3 s)")
          .arg(QString::fromStdString(lap_id_text(other->id)), seconds(other->time_s))
          .arg(other->time_s - reference.time_s, 0, 'f', 3)};
  const QPen pens[] = {reference_pen, other_pen};
  painter.setFont(ui_font(9, true));
  // The names beside a short table, else over the plot.
  const QRectF keys = above ? QRectF(table.right() + gap, table.top() + line,
                                     body.right() - table.right() - gap, 2 * key)
                            : QRectF(right.left(), right.top(), right.width(), key);
  // Above, the two names stand under each other beside the table; otherwise they share one line,
  // the second starting at half the width.
  for (int k = 0; k < 2; ++k) {
    const double x = above ? keys.left() : keys.left() + k * keys.width() / 2;
    const double top = above ? keys.top() + k * key : keys.top();
    painter.setPen(pens[k]);
    // A sample of the stroke 36 units long, with the name starting 6 units after it.
    painter.drawLine(QPointF(x, top + key / 2), QPointF(x + 36, top + key / 2));
    painter.setPen(look.text);
    painter.drawText(QRectF(x + 42, top, keys.width() - 42, key), Qt::AlignLeft | Qt::AlignVCenter,
                     names[k]);
  }
  // Beside a long table the key takes the top of the plot's own rectangle, so the plot starts one
  // key lower.
  draw_plot(painter, view, above ? right : right.adjusted(0, key, 0, 0));
}

}  // namespace skyvane::review
