// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flight's track seen from above, coloured by speed, by a channel or by where one
// lap gained time on another; zoomed with the wheel, panned with the right or middle
// button, and a click on it moves the cursor there.

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/point_index.h"
#include "analysis/skyvane_csv.h"
#include "review/map/map_colour.h"
#include "review/map/map_frame.h"

namespace skyvane::review {

// A text a layer puts on the map, next to a point of it.
struct MapLabel {
  QPointF anchor;  // on the area
  QString text;
  QColor colour;
};

// PosX to the right, PosZ up the page, one scale for both, so a circle flown is a
// circle. The start is a ring, the cursor's row a filled dot. The colours' scale has
// a band of its own along the bottom, so the track never runs through its text, and
// the layers' labels are placed clear of each other and inside the map (see
// place_labels). Steps shorter than a pixel are left out, so a flight of a million
// rows draws as a few thousand lines; on screen the track is drawn once into a pixmap,
// so a cursor move only draws the dot again. The rows are indexed by place when a
// flight is shown, so a click finds its nearest row at once. It reads `csv`'s columns
// where they are: the csv must outlive the flight shown. GUI thread only.
//
// Mouse: the wheel zooms about the pointer, a drag with the right or middle button
// pans, a double-click or F fits the whole track again; a click or drag with the left
// button asks for the cursor at the nearest row (a gate tool's event filter takes the
// left button first where it has a use for it).
class TrackMap : public QWidget {
  Q_OBJECT

 public:
  explicit TrackMap(QWidget* parent = nullptr);

  void show_flight(const SkyvaneCsv& csv, const FlightRows& rows);
  // The cursor's row, as an offset into the flight.
  void set_cursor(std::size_t offset);
  // Draws the map into `area` of any painter: the screen, or a report page.
  void paint_map(QPainter& painter, const QRectF& area) const;
  QSize sizeHint() const override { return {320, 320}; }
  // Dark ink on white for a printed page, without the cursor's dot.
  void set_paper(bool paper);

  // Layers drawn over the track on every paint (screen and report), in the order added,
  // under the cursor. They are drawn anew each time, so a layer that changes only asks
  // for an update().
  using Overlay = std::function<void(QPainter&, const MapFrame&)>;
  void add_overlay(Overlay overlay);
  // Labels of a layer, placed together with every other layer's after the overlays.
  using LabelSource = std::function<void(std::vector<MapLabel>&, const MapFrame&)>;
  void add_labels(LabelSource source);
  // The corner widget's size hint changed: it is placed again, the band drawn anew.
  void corner_resized();
  // The part of the ground to fit into the map (x, z), none for the whole track.
  void set_view(const std::optional<QRectF>& ground);
  std::optional<QRectF> view() const { return view_; }
  // Ground (x, z) the whole track's view takes in besides the flight: a gate's ends may
  // lie beyond the track. None for the track alone.
  void set_also_fit(const std::optional<QRectF>& ground);
  // How the ground maps onto the track's part of `area` (above the scale's band), none
  // while there is no track to show.
  std::optional<MapFrame> frame(const QRectF& area) const;
  // The flight's row nearest to a point of the widget, none without a track.
  std::optional<std::size_t> row_at(const QPointF& at) const;

  // The colours. Time gained or lost needs two laps compared: until then the map shows
  // the speed, and takes the time again once a comparison comes. False when the colour
  // asked for is not the one shown.
  bool set_colour_by(const MapColour& colour);
  MapColour colour_by() const { return shown_colour_; }
  void set_gain_laps(std::optional<GainLaps> laps);
  bool has_gain_laps() const { return gain_laps_.has_value(); }
  const MapColouring& colouring() const { return colouring_; }
  // A widget kept at the right end of the scale's band (the colour drop-down).
  void set_corner_widget(QWidget* widget);
  // Where the last paint put the labels and the scale's band, in the area's units.
  const std::vector<QRectF>& placed_labels() const { return placed_labels_; }
  QRectF scale_band() const { return scale_band_; }
  // Where its low end's text, the colour bar and the high end's text went.
  QRectF scale_ends() const { return scale_ends_; }
  // The caption as the last paint drew it, the rect it was given and how it was laid out
  // there (Qt's drawText flags): a caption cut short shows here as a text that differs.
  struct PaintedCaption {
    QString text;
    QRectF rect;
    int flags = 0;
  };
  const PaintedCaption& painted_caption() const { return painted_caption_; }

 signals:
  // A click or drag with the left button at a row of the flight, as an offset.
  void cursor_requested(std::size_t offset);
  void colour_changed(skyvane::review::MapColour shown);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The band under the track: the scale's row, and on screen the drop-down beside it,
  // or in a row of its own under it where the map is too narrow for both.
  // The band under the track, for a map `width` wide: the scale's line, the caption's
  // rows when it does not fit beside the scale, the drop-down's row on a narrow map.
  double band_height(double width, const QPaintDevice* device) const;
  double scale_line_height(const QPaintDevice* device) const;
  double caption_height(double width, const QPaintDevice* device) const;
  double scale_row_height(const QPaintDevice* device) const;
  double scale_least_width(const QPaintDevice* device) const;
  bool corner_below_scale() const;
  void place_corner();
  QRectF inner_of(const QRectF& area, const QPaintDevice* device) const;
  std::optional<MapFrame> frame_on(const QRectF& area, const QPaintDevice* device,
                                   const std::optional<QRectF>& view) const;
  // `device` gives the text's metrics: the widget's own on screen, the page's in a report.
  void paint_track(QPainter& painter, const QRectF& area, const QPaintDevice* device) const;
  void paint_scale(QPainter& painter, const QRectF& band, const QPaintDevice* device) const;
  void paint_layers(QPainter& painter, const QRectF& area, const QPaintDevice* device) const;
  void paint_cursor(QPainter& painter, const QRectF& area, const QPaintDevice* device) const;
  void recolour();
  void redraw();
  void seek(const QPointF& at);
  void view_around(const QPointF& centre, double scale);

  const SkyvaneCsv* csv_ = nullptr;
  FlightRows rows_;
  std::span<const double> xs_, zs_;  // the flight's rows
  PointIndex index_;
  bool any_position_ = false;
  double x0_ = 0, x1_ = 0, z0_ = 0, z1_ = 0;  // the extent of the finite positions
  std::optional<QPointF> start_;
  QPixmap track_pixmap_;  // the screen's track without layers and cursor; null when stale
  std::vector<Overlay> overlays_;
  std::vector<LabelSource> label_sources_;
  std::optional<QRectF> view_;
  std::optional<QRectF> also_fit_;
  MapColour wanted_colour_;
  MapColour shown_colour_;
  std::optional<GainLaps> gain_laps_;
  MapColouring colouring_;
  QWidget* corner_ = nullptr;
  std::size_t cursor_ = 0;
  bool paper_ = false;
  bool seeking_ = false;
  std::optional<QPointF> pan_from_;  // the pointer where a pan began
  QPointF pan_centre_;               // the ground centre then
  mutable std::vector<QRectF> placed_labels_;
  mutable QRectF scale_band_;
  mutable QRectF scale_ends_;
  mutable PaintedCaption painted_caption_;
};

}  // namespace skyvane::review
