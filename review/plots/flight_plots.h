// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plots of one flight over SimTime, one above the other, sharing the time axis.

#include <qcustomplot.h>

#include <map>
#include <vector>

#include "analysis/band_figures.h"
#include "analysis/derived_channels.h"
#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"
#include "review/cursor/band_line.h"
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
// there, with Shift for the second cursor, which shades the band between the two on
// every box. Every graph is handed only the rows its pixels show (EnvelopeGraph), so a
// flight of a million rows draws as fast as one of a few thousand.
// Each box's title with its unit leads its legend row, level, so titles never run into
// each other as rotated ones did on short boxes; the ticks are spaced so that no two
// labels meet (FittingTicker), and every box keeps a least height: the widget then asks
// for more room than its pane has and the pane scrolls (PlotStack): the wheel over the
// value axes' labels or a legend row scrolls it, over a box it zooms. A double-click or F
// shows the whole flight again.
// The cursor lines and the legends sit on a layer of their own, so moving the cursor
// redraws only that layer. GUI thread only.
class FlightPlots : public QCustomPlot {
  Q_OBJECT

 public:
  // A box's data area never gets shorter than this: about 80 px with its legend row.
  static constexpr int MIN_BOX_HEIGHT = 56;

  // What the plots are drawn for. On SCREEN (the window) the titles lead the legend
  // rows, the ticks fit the boxes and each box keeps its least height; on a PAGE (the
  // report, whose boxes are tall and of a fixed size) the titles stand rotated beside
  // the axes with QCustomPlot's own ticks, as printed before.
  enum class Medium { SCREEN, PAGE };

  explicit FlightPlots(QWidget* parent = nullptr);

  // Plots rows [rows.first, rows.end) over `times` (flight_times of the same rows).
  // The graphs read `csv`'s columns where they are: it must outlive the flight shown.
  void show_flight(const SkyvaneCsv& csv, const FlightRows& rows, std::vector<double> times);
  void set_cursor_time(double time);
  double cursor_time() const { return cursor_time_; }
  // The second cursor's line and the band from it to the cursor; none takes both away.
  void set_second_cursor(std::optional<double> time);
  std::optional<double> second_cursor_time() const { return second_time_; }
  // The figures of every line shown, box by box, over the flight's rows `band`.
  std::vector<BandLine> band_lines(BandRows band) const;
  // The shaded band of box `box`, for the tests: visible while two cursors are set.
  const QCPItemRect* band(int box) const;
  // The times the pilot's videos cover, a bar each along the bottom of the top box; none
  // takes them away.
  void set_video_spans(std::vector<QCPRange> spans);
  // The bars shown, for the tests: the first, and all of them.
  const QCPItemRect* video_bar() const { return video_bars_.empty() ? nullptr : video_bars_[0]; }
  const std::vector<QCPItemRect*>& video_bars() const { return video_bars_; }
  QCPRange time_range() const;
  void set_time_range(const QCPRange& range);
  // The whole flight's time, every box fitted to it.
  void zoom_to_fit();
  void set_medium(Medium medium);
  // The boxes from top to bottom, for the report and the tests.
  QList<QCPAxisRect*> boxes() const;

  // Shows the chosen boxes (checked_channel_choice), the flight and its time range kept.
  void set_channels(const ChannelChoice& choice);
  const ChannelChoice& channels() const { return choice_; }
  // The cells the voltage per cell is divided by: the chosen count, else the flight's.
  int cell_count() const { return cells_; }
  // The legend of box `box`: one text per line, in the line's colour.
  QList<QCPItemText*> legend(int box) const;
  // The title of box `box` with its unit ("Altitude m"), wherever it is placed; a narrow
  // box's legend row shows only the unit.
  QString title(int box) const;

 signals:
  void cursor_requested(double time);
  void second_cursor_requested(double time);
  // Other boxes shown: the lines the band's figures are of changed.
  void channels_changed();
  void time_range_changed(const QCPRange& range);

 protected:
  void updateLayout() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct ShownBox {
    const PlotBox* plan = nullptr;
    QCPAxisRect* box = nullptr;
    QCPItemText* title = nullptr;  // leads the legend row; empty when on the axis
    QList<EnvelopeGraph*> graphs;
    QList<QCPItemText*> legend;
    QStringList names;        // the legend's names, before any value
    QStringList short_names;  // their first letters, where the names leave no room
    QCPItemStraightLine* cursor = nullptr;
    QCPItemStraightLine* second = nullptr;
    QCPItemRect* band = nullptr;
  };

  void build_boxes();
  // The boxes built again for the channels or the medium, time and cursor kept.
  void rebuild();
  void fill_graphs();
  // The second cursor and the band where second_time_ says, on every box.
  void place_second();
  void place_video_bars();
  void fit_values();
  void show_values();
  void on_press(QMouseEvent* event);
  void on_move(QMouseEvent* event);
  void on_release(QMouseEvent* event);
  void follow_time_range(const QCPRange& range);
  // Hands each ticker its axis's laid-out length; says whether any changed.
  bool measure_axes();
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
  QFont title_font_;
  Medium medium_ = Medium::SCREEN;
  QCPLayer* cursor_layer_ = nullptr;
  double cursor_time_ = 0.0;
  bool cursor_placed_ = false;  // the legends give values only once a cursor is placed
  std::optional<double> second_time_;
  std::vector<QCPRange> video_spans_;
  QCPAxisRect* video_box_ = nullptr;      // the top box, which carries the bars
  std::vector<QCPItemRect*> video_bars_;  // one a span, on video_box_
  bool dragging_cursor_ = false;
  bool dragging_second_ = false;
  bool panning_ = false;
  double pan_from_x_ = 0.0;
  QCPRange pan_from_range_;
  bool following_ = false;  // a box's range is being handed to the others
};

}  // namespace skyvane::review
