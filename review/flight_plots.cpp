// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/flight_plots.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "review/plot_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Builds a stack of boxes from the BOXES table, each with its graphs and a cursor line, and feeds
// them a flight's columns. The constructor fills graphs_ box by box in series order and
// show_flight() walks it in the same order, so both must keep to the table. A new time range on
// one box goes through follow_time_range() to the others. The mouse never moves the cursor
// directly: a press or drag emits cursor_requested, and the lines move once set_cursor_time() is
// called.
struct Series {
  const char* name;
  std::size_t column;
  double scale;
  QString color;
};

struct Box {
  const char* title;
  std::vector<Series> series;
};

// The dashboard's colours first, then colours that tell four lines apart on the dark
// background.
const std::array<Box, 6> BOXES{{
    {"Speed m/s", {{"Speed", csv_column::SPEED_MPS, 1.0, COLOR_GREEN}}},
    {"Altitude m", {{"PosY", csv_column::POS_Y, 1.0, COLOR_ACCENT}}},
    {"Sticks %",
     {{"Throttle", csv_column::INPUT_THROTTLE, 100.0, COLOR_GREEN},
      {"Yaw", csv_column::INPUT_THROTTLE + 1, 100.0, COLOR_AMBER},
      {"Pitch", csv_column::INPUT_THROTTLE + 2, 100.0, COLOR_BLUE},
      {"Roll", csv_column::INPUT_THROTTLE + 3, 100.0, COLOR_RED}}},
    {"Battery V", {{"Voltage", csv_column::BATTERY_VOLTAGE, 1.0, COLOR_AMBER}}},
    {"Motors RPM",
     {{"M1", csv_column::M1_RPM, 1.0, COLOR_GREEN},
      {"M2", csv_column::M1_RPM + 1, 1.0, COLOR_AMBER},
      {"M3", csv_column::M1_RPM + 2, 1.0, COLOR_BLUE},
      {"M4", csv_column::M1_RPM + 3, 1.0, COLOR_RED}}},
    {"Gyro \u00b0/s",
     {{"Roll", csv_column::GYRO_ROLL, 1.0, COLOR_RED},
      {"Pitch", csv_column::GYRO_PITCH, 1.0, COLOR_BLUE},
      {"Yaw", csv_column::GYRO_YAW, 1.0, COLOR_AMBER}}},
}};

}  // namespace

FlightPlots::FlightPlots(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("flight_plots"));
  setAccessibleName(QStringLiteral("Flight plots"));
  setAccessibleDescription(QStringLiteral(
      "Speed, altitude, sticks, battery, motors and gyro over simulation time. Click to "
      "place the cursor, wheel to zoom, right button to pan, arrow keys to step a row"));
  setFocusPolicy(Qt::StrongFocus);
  setBackground(QColor(COLOR_BG));
  setInteractions(QCP::iRangeZoom);
  setNoAntialiasingOnDrag(true);
  // QCustomPlot starts out with an axis rect of its own, which has to go before the boxes take the
  // rows from 0 on.
  plotLayout()->clear();
  plotLayout()->setRowSpacing(0);

  addLayer(QStringLiteral("cursor"), layer(QStringLiteral("main")), limAbove);
  cursor_layer_ = layer(QStringLiteral("cursor"));
  // A buffered layer has its own paint buffer, without which set_cursor_time() could not redraw it
  // alone.
  cursor_layer_->setMode(QCPLayer::lmBuffered);

  auto* margins = new QCPMarginGroup(this);
  int row = 0;
  for (const Box& plan : BOXES) {
    auto* box = new QCPAxisRect(this);
    box->setRangeZoom(Qt::Horizontal);
    // No dragging by QCustomPlot itself: the left button places the cursor, and on_move() does the
    // panning.
    box->setRangeDrag(Qt::Orientations());
    // The shared group gives the boxes equal side margins, however wide their value labels, so one
    // time lies at the same x in each. time_at() needs this, as it converts with the top box's
    // axis whichever box was clicked.
    box->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    box->setBackground(QColor(COLOR_CARD));
    auto* time = box->axis(QCPAxis::atBottom);
    auto* value = box->axis(QCPAxis::atLeft);
    dark_axis(time);
    dark_axis(value);
    value->setLabel(QString::fromUtf8(plan.title));
    plotLayout()->addElement(row++, 0, box);
    for (const Series& s : plan.series) {
      auto* graph = new EnvelopeGraph(time, value);
      graph->setName(QString::fromLatin1(s.name));
      // A pen of one pixel at most takes Qt's fast line drawing; a wider one is stroked
      // as a polygon, which for an envelope zigzagging up and down every pixel column
      // cost over a second a replot.
      graph->setPen(QPen(QColor(s.color), 1.0));
      graphs_.append(graph);
    }
    connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &FlightPlots::follow_time_range);

    auto* line = new QCPItemStraightLine(this);
    line->setLayer(cursor_layer_);
    line->setClipAxisRect(box);
    line->point1->setAxes(time, value);
    line->point2->setAxes(time, value);
    line->setPen(QPen(QColor(COLOR_TEXT_PRIMARY), 1, Qt::DashLine));
    line->setVisible(false);
    cursor_lines_.append(line);
    boxes_.append(box);
  }
  // Only the bottom box tells the time; the others share it.
  for (int i = 0; i + 1 < boxes_.size(); ++i) {
    boxes_[i]->axis(QCPAxis::atBottom)->setTickLabels(false);
  }
  boxes_.back()->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("SimTime s"));

  connect(this, &QCustomPlot::mousePress, this, &FlightPlots::on_press);
  connect(this, &QCustomPlot::mouseMove, this, &FlightPlots::on_move);
  connect(this, &QCustomPlot::mouseRelease, this, &FlightPlots::on_release);
}

void FlightPlots::show_flight(const SkyvaneCsv& csv, const FlightRows& rows,
                              std::vector<double> times) {
  // The graphs are handed this member below, so it must hold the new times before the first
  // show().
  times_ = std::move(times);
  int graph_index = 0;
  for (std::size_t b = 0; b < BOXES.size(); ++b) {
    // The limits start inverted, so a box whose graphs report no extent fails low <= high below
    // and is not fitted to infinities.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const Series& s : BOXES[b].series) {
      EnvelopeGraph* graph = graphs_[graph_index++];
      graph->show(times_, std::span(csv.columns[s.column]).subspan(rows.first, rows.size()),
                  s.scale);
      double series_low = 0.0, series_high = 0.0;
      if (graph->value_extent(series_low, series_high)) {
        low = std::min(low, series_low);
        high = std::max(high, series_high);
      }
    }
    auto* value = boxes_[int(b)]->axis(QCPAxis::atLeft);
    if (low <= high) {
      // A flat line keeps the box's height around its value, as QCustomPlot's rescale does.
      value->setRange(
          low < high ? QCPRange(low, high)
                     : QCPRange(low - value->range().size() / 2, low + value->range().size() / 2));
    }
    // A little room above and below, so a flat line does not lie on the box's edge.
    const double pad = value->range().size() > 0 ? value->range().size() * 0.05 : 1.0;
    // Values from 0 to 100 give a pad of 5 and a box from -5 to 105. A flat 12 in a box 5 high
    // gives 9.5 to 14.5 first, then 9.25 to 14.75.
    value->setRange(value->range().lower - pad, value->range().upper + pad);
  }
  const double first = times_.empty() ? 0.0 : times_.front();
  const double last = times_.empty() ? 1.0 : times_.back();
  // Every box at once and one replot below: through follow_time_range the new range
  // would queue a second full replot, which for a million rows costs as much again.
  following_ = true;
  for (auto* box : boxes_) {
    // An axis does not accept a range without length, so a flight whose times do not spread gets
    // one second: a single row at 12 s shows 12 to 13, and no rows show 0 to 1.
    box->axis(QCPAxis::atBottom)->setRange(first, last > first ? last : first + 1.0);
  }
  following_ = false;
  // With following_ set, follow_time_range() returned early for each box, so listeners hear of the
  // new range here, once.
  emit time_range_changed(time_range());
  for (auto* line : cursor_lines_) line->setVisible(true);
  cursor_time_ = first;
  for (auto* line : cursor_lines_) {
    // Two points at the same time make the line upright. It runs on past both, so the values 0 and
    // 1 serve for every box, whatever its range.
    line->point1->setCoords(first, 0);
    line->point2->setCoords(first, 1);
  }
  replot();
}

// Emits nothing, so a handler of cursor_requested can call it without setting off another request.
void FlightPlots::set_cursor_time(double time) {
  cursor_time_ = time;
  for (auto* line : cursor_lines_) {
    line->point1->setCoords(time, 0);
    line->point2->setCoords(time, 1);
  }
  // Only the cursor's own layer is drawn again; the graphs keep their buffer.
  cursor_layer_->replot();
}

QCPRange FlightPlots::time_range() const {
  return boxes_.front()->axis(QCPAxis::atBottom)->range();
}

void FlightPlots::set_time_range(const QCPRange& range) {
  // The top box is enough, since its rangeChanged signal brings in the others. An axis set to the
  // range it already has stays silent, and then nothing is emitted or redrawn.
  boxes_.front()->axis(QCPAxis::atBottom)->setRange(range);
}

void FlightPlots::follow_time_range(const QCPRange& range) {
  // Each setRange() below that changes a box calls this slot again. The guard ends those calls at
  // once, leaving one signal and one replot per change.
  if (following_) return;
  following_ = true;
  for (auto* box : boxes_) box->axis(QCPAxis::atBottom)->setRange(range);
  following_ = false;
  emit time_range_changed(range);
  replot(rpQueuedReplot);
}

double FlightPlots::time_at(double x) const {
  return boxes_.front()->axis(QCPAxis::atBottom)->pixelToCoord(x);
}

void FlightPlots::on_press(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_cursor_ = true;
    emit cursor_requested(time_at(event->position().x()));
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    panning_ = true;
    pan_from_x_ = event->position().x();
    pan_from_range_ = time_range();
  }
}

void FlightPlots::on_move(QMouseEvent* event) {
  if (dragging_cursor_) {
    emit cursor_requested(time_at(event->position().x()));
  } else if (panning_) {
    auto* time = boxes_.front()->axis(QCPAxis::atBottom);
    // The shift is taken from the range and position at the press, not from the last move, so
    // rounding does not build up over a drag. With 0 to 60 s across 600 pixels, a pixel is 0.1 s,
    // and 50 pixels to the right show -5 to 55 s. The minimum of 1 avoids a division by zero in a
    // box without width.
    const double per_pixel = pan_from_range_.size() / std::max(1, time->axisRect()->width());
    const double shift = (event->position().x() - pan_from_x_) * per_pixel;
    set_time_range(QCPRange(pan_from_range_.lower - shift, pan_from_range_.upper - shift));
  }
}

void FlightPlots::on_release(QMouseEvent*) {
  dragging_cursor_ = false;
  panning_ = false;
}

}  // namespace skyvane::review
