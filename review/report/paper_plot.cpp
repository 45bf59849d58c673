// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/report/paper_plot.h"

#include <qcustomplot.h>

#include "ui/palette.h"

namespace skyvane::review {

// Holds the two colour sets of a report page and turns a plot built for the dark window into one
// for white paper. The accent, the lines, the fills and the item texts all get their ink from
// paper_color, so a new window colour needs its pair there. put_on_paper changes the plot in
// place, and draw_plot then resizes and draws it, so restyling has to come first.
ReportLook paper_look() {
  return {true,
          QColor(Qt::white),
          QColor(QStringLiteral("#f2f4f5")),
          QColor(QStringLiteral("#1a1a1a")),
          QColor(QStringLiteral("#555555")),
          QColor(QStringLiteral("#b0b0b0")),
          paper_color(QColor(COLOR_ACCENT)),
          QColor(QStringLiteral("#1a1a1a"))};
}

ReportLook screen_look() {
  // Filled by position, in the order of ReportLook's fields.
  return {false,
          QColor(COLOR_BG),
          QColor(COLOR_CARD),
          QColor(COLOR_TEXT_PRIMARY),
          QColor(COLOR_TEXT_MUTED),
          QColor(COLOR_BORDER),
          QColor(COLOR_ACCENT),
          QColor(COLOR_GREEN)};
}

QColor paper_color(const QColor& screen) {
  struct Pair {
    const QString& screen;
    const char* paper;
  };
  static const Pair PAIRS[] = {
      {COLOR_GREEN, "#1b8a3a"}, {COLOR_ACCENT, "#00727a"},     {COLOR_AMBER, "#b36200"},
      {COLOR_BLUE, "#1559b8"},  {COLOR_RED, "#c62828"},        {COLOR_TEXT_PRIMARY, "#1a1a1a"},
      {COLOR_WHITE, "#1a1a1a"}, {COLOR_TEXT_MUTED, "#555555"}, {COLOR_BORDER, "#b0b0b0"},
      {COLOR_CARD, "#ffffff"},  {COLOR_BG, "#ffffff"},
  };
  for (const Pair& p : PAIRS) {
    // rgb() leaves the alpha out, so a translucent fill finds its pair too, and gets its own alpha
    // back below.
    if (QColor(p.screen).rgb() == screen.rgb()) {
      QColor c(QString::fromLatin1(p.paper));
      c.setAlpha(screen.alpha());
      return c;
    }
  }
  // A colour of its own: as dark as it needs to be to stand out on white.
  return screen.lightness() > 140 ? screen.darker(170) : screen;
}

namespace {

QPen paper_pen(QPen pen) {
  pen.setColor(paper_color(pen.color()));
  return pen;
}

void axis_on_paper(QCPAxis* axis) {
  const QColor ink(QStringLiteral("#333333"));
  axis->setBasePen(QPen(ink));
  axis->setTickPen(QPen(ink));
  axis->setSubTickPen(QPen(ink));
  axis->setTickLabelColor(ink);
  axis->setLabelColor(ink);
  axis->setTickLabelFont(ui_font(8));
  axis->setLabelFont(ui_font(9, true));
  // Width 0 is Qt's cosmetic pen, a hairline at any scale.
  axis->grid()->setPen(QPen(QColor(QStringLiteral("#d4d4d4")), 0, Qt::DotLine));
  axis->grid()->setSubGridPen(Qt::NoPen);
  axis->grid()->setZeroLinePen(QPen(QColor(QStringLiteral("#8a8a8a"))));
}

}  // namespace

void put_on_paper(QCustomPlot& plot) {
  plot.setBackground(Qt::white);
  for (QCPAxisRect* box : plot.axisRects()) {
    box->setBackground(Qt::white);
    for (QCPAxis* axis : box->axes()) axis_on_paper(axis);
  }
  for (int i = 0; i < plot.plottableCount(); ++i) {
    QCPAbstractPlottable* line = plot.plottable(i);
    QPen pen = paper_pen(line->pen());
    // Thin lines are raised to 1.2 and thicker ones keep their width.
    pen.setWidthF(std::max(1.2, pen.widthF()));
    line->setPen(pen);
    if (line->brush().style() != Qt::NoBrush) {
      QBrush brush = line->brush();
      brush.setColor(paper_color(brush.color()));
      line->setBrush(brush);
    }
  }
  for (int i = 0; i < plot.itemCount(); ++i) {
    QCPAbstractItem* item = plot.item(i);
    if (auto* text = qobject_cast<QCPItemText*>(item)) {
      text->setColor(paper_color(text->color()));
      text->setPen(paper_pen(text->pen()));
      text->setBrush(Qt::NoBrush);
      // A font sized in pixels reports -1 here, so it is set to 8 pt as well.
      if (text->font().pointSizeF() < 8) {
        QFont font = text->font();
        font.setPointSizeF(8);
        text->setFont(font);
      }
    } else if (auto* line = qobject_cast<QCPItemStraightLine*>(item)) {
      line->setPen(paper_pen(line->pen()));
    } else if (auto* segment = qobject_cast<QCPItemLine*>(item)) {
      segment->setPen(paper_pen(segment->pen()));
    }
  }
  // Searched for among the plot's children, as a plot can have more legends than its built-in one.
  for (QCPLegend* legend : plot.findChildren<QCPLegend*>()) {
    legend->setBrush(QColor(255, 255, 255, 230));
    legend->setBorderPen(QPen(QColor(QStringLiteral("#b0b0b0"))));
    legend->setTextColor(QColor(QStringLiteral("#1a1a1a")));
    if (legend->font().pointSizeF() < 8) legend->setFont(ui_font(8));
    for (int i = 0; i < legend->itemCount(); ++i) {
      // item() is null for a place that holds no legend entry.
      if (QCPAbstractLegendItem* entry = legend->item(i)) {
        entry->setTextColor(QColor(QStringLiteral("#1a1a1a")));
        if (entry->font().pointSizeF() < 8) entry->setFont(ui_font(8));
      }
    }
  }
}

void draw_plot(QCPPainter& painter, QCustomPlot& plot, const QRectF& area) {
  const QSize size = area.size().toSize();
  plot.resize(size);
  painter.save();
  painter.translate(area.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), area.size()));
  // toPainter draws from the origin, hence the shift to the area's corner; the restore puts the
  // page's own coordinates back.
  plot.toPainter(&painter, size.width(), size.height());
  painter.restore();
}

}  // namespace skyvane::review
