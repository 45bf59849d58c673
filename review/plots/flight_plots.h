// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plots of one flight over SimTime, one above the other, sharing the time axis.

#include <qcustomplot.h>

#include <map>
#include <vector>

#include "analysis/derived_channels.h"
#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"
#include "review/plots/channel_choice.h"
#include "review/plots/envelope_graph.h"

namespace skyvane::review {

struct PlotBox;

// The boxes of the chosen channels (at first speed, altitude, the sticks, the battery,
// the motors and the gyro rates), each with a one-row legend above it that names its
// lines in their colours and, once a cursor is placed, gives each line's value there.
// Zooming (wheel) or panning (right or middle button) the time of one box moves every
// box, and each box's value axis then fits what its lines show in that time (the sticks
// keep their full travel); a click or drag with the left button asks for the cursor
// there. Every graph is handed only the rows its pixels show (EnvelopeGraph), so a
// flight of a million rows draws as fast as one of a few thousand.
// The cursor lines and the legends sit on a layer of their own, so moving the cursor
// redraws only that layer. GUI thread only.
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
  QList<QCPAxisRect*> boxes() const;

  // Shows the chosen boxes (checked_channel_choice), the flight and its time range kept.
  void set_channels(const ChannelChoice& choice);
  const ChannelChoice& channels() const { return choice_; }
  // The cells the voltage per cell is divided by: the chosen count, else the flight's.
  int cell_count() const { return cells_; }
  // The legend of box `box`: one text per line, in the line's colour.
  QList<QCPItemText*> legend(int box) const;

 signals:
  void cursor_requested(double time);
  void time_range_changed(const QCPRange& range);

 private:
  struct ShownBox {
    const PlotBox* plan = nullptr;
    QCPAxisRect* box = nullptr;
    QList<EnvelopeGraph*> graphs;
    QList<QCPItemText*> legend;
    QStringList names;        // the legend's names, before any value
    QStringList short_names;  // their first letters, where the names leave no room
    QCPItemStraightLine* cursor = nullptr;
  };

  void build_boxes();
  void fill_graphs();
  void fit_values();
  void show_values();
  void on_press(QMouseEvent* event);
  void on_move(QMouseEvent* event);
  void on_release(QMouseEvent* event);
  void follow_time_range(const QCPRange& range);
  double time_at(double x) const;

  ChannelChoice choice_;
  std::vector<ShownBox> shown_;
  QCPMarginGroup* margins_ = nullptr;
  const SkyvaneCsv* csv_ = nullptr;  // the flight shown, if any
  FlightRows rows_;
  std::vector<double> times_;  // the flight's time axis, which the graphs read
  // The derived channels of the flight, which the graphs read; a map keeps each in its
  // place while others are added.
  std::map<DerivedChannel, std::vector<double>> derived_;
  int cells_ = 0;
  QFont legend_font_;
  QCPLayer* cursor_layer_ = nullptr;
  double cursor_time_ = 0.0;
  bool cursor_placed_ = false;  // the legends give values only once a cursor is placed
  bool dragging_cursor_ = false;
  bool panning_ = false;
  double pan_from_x_ = 0.0;
  QCPRange pan_from_range_;
  bool following_ = false;  // a box's range is being handed to the others
};

}  // namespace skyvane::review
