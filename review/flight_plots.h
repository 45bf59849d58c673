// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plots of one flight over SimTime, one above the other, sharing the time axis.

#include <qcustomplot.h>

#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"
#include "review/envelope_graph.h"

namespace skyvane::review {

// Speed, altitude, the sticks, the battery, the motors and the gyro rates, each in a
// box of its own. Zooming (wheel) or panning (right or middle button) the time of one
// box moves every box; a click or drag with the left button asks for the cursor there.
// Every graph is handed only the rows its pixels show (EnvelopeGraph), so a flight of a
// million rows draws as fast as one of a few thousand.
// The cursor lines sit on a layer of their own, so moving them redraws only that
// layer. GUI thread only.
class FlightPlots : public QCustomPlot {
  Q_OBJECT

 public:
  explicit FlightPlots(QWidget* parent = nullptr);

  // Plots rows [rows.first, rows.end) over `times` (flight_times of the same rows).
  // The graphs read `csv`'s columns where they are: it must outlive the flight shown.
  void show_flight(const SkyvaneCsv& csv, const FlightRows& rows, std::vector<double> times);
  void set_cursor_time(double time);
  double cursor_time() const { return cursor_time_; }
  QCPRange time_range() const;
  void set_time_range(const QCPRange& range);
  // The boxes from top to bottom, for the report and the tests.
  QList<QCPAxisRect*> boxes() const { return boxes_; }

 signals:
  void cursor_requested(double time);
  void time_range_changed(const QCPRange& range);

 private:
  void on_press(QMouseEvent* event);
  void on_move(QMouseEvent* event);
  void on_release(QMouseEvent* event);
  void follow_time_range(const QCPRange& range);
  double time_at(double x) const;

  QList<QCPAxisRect*> boxes_;
  QList<EnvelopeGraph*> graphs_;
  std::vector<double> times_;  // the flight's time axis, which the graphs read
  QList<QCPItemStraightLine*> cursor_lines_;
  QCPLayer* cursor_layer_ = nullptr;
  double cursor_time_ = 0.0;
  bool dragging_cursor_ = false;
  bool panning_ = false;
  double pan_from_x_ = 0.0;
  QCPRange pan_from_range_;
  bool following_ = false;  // a box's range is being handed to the others
};

}  // namespace skyvane::review
