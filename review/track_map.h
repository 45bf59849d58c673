// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flight's track seen from above, coloured by speed.

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"
#include "review/map_frame.h"

namespace skyvane::review {

// PosX to the right, PosZ up the page, one scale for both, so a circle flown is a
// circle. The flight's slowest is blue, its fastest red; the start is a white ring, the cursor's
// row a filled dot. Steps shorter than a pixel are left out, so a flight of a million rows
// draws as a few thousand lines; on screen the track is drawn once into a pixmap, so a
// cursor move only draws the dot again. It reads `csv`'s columns where they are: the csv
// must outlive the flight shown. GUI thread only.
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
  void set_paper(bool paper) { paper_ = paper; }

  // Layers drawn over the track on every paint (screen and report), in the order added,
  // under the cursor. They are drawn anew each time, so a layer that changes only asks
  // for an update().
  using Overlay = std::function<void(QPainter&, const MapFrame&)>;
  void add_overlay(Overlay overlay);
  // The part of the ground to fit into the map (x, z), none for the whole track.
  void set_view(const std::optional<QRectF>& ground);
  // How the ground maps onto `area`, none while there is no track to show.
  std::optional<MapFrame> frame(const QRectF& area) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paint_track(QPainter& painter, const QRectF& area) const;
  void paint_layers(QPainter& painter, const QRectF& area) const;
  void paint_cursor(QPainter& painter, const QRectF& area) const;

  std::span<const double> xs_, zs_, speeds_;  // the flight's rows
  bool any_position_ = false;
  double x0_ = 0, x1_ = 0, z0_ = 0, z1_ = 0;  // the extent of the finite positions
  std::optional<QPointF> start_;
  QPixmap track_pixmap_;  // the screen's track without layers and cursor; null when stale
  std::vector<Overlay> overlays_;
  std::optional<QRectF> view_;
  double top_speed_ = 0.0;
  double low_speed_ = 0.0;
  std::size_t cursor_ = 0;
  bool paper_ = false;
};

}  // namespace skyvane::review
