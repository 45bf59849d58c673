#pragma once
// The flight's track seen from above, coloured by speed.

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"
#include "review/map_frame.h"

namespace skyvane::review {

// PosX to the right, PosZ up the page, one scale for both, so a circle flown is a
// circle. The flight's slowest is blue, its fastest red; the start is a white ring, the cursor's
// row a filled dot. A long flight is drawn from at most MAX_SEGMENTS steps, enough for any screen.
// GUI thread only.
class TrackMap : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t MAX_SEGMENTS = 20000;

  explicit TrackMap(QWidget* parent = nullptr);

  void show_flight(const SkyvaneCsv& csv, const FlightRows& rows);
  // The cursor's row, as an offset into the flight.
  void set_cursor(std::size_t offset);
  // Draws the map into `area` of any painter: the screen, or a report page.
  void paint_map(QPainter& painter, const QRectF& area) const;
  QSize sizeHint() const override { return {320, 320}; }

  // Layers drawn over the track on every paint (screen and report), in the order added.
  using Overlay = std::function<void(QPainter&, const MapFrame&)>;
  void add_overlay(Overlay overlay);
  // The part of the ground to fit into the map (x, z), none for the whole track.
  void set_view(const std::optional<QRectF>& ground);
  // How the ground maps onto `area`, none while there is no track to show.
  std::optional<MapFrame> frame(const QRectF& area) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Point {
    double x, z, speed;
  };
  std::vector<Point> track_;  // finite positions only, thinned to MAX_SEGMENTS
  std::vector<QPointF> all_;  // every row's position (NaN for none), for the cursor
  std::optional<QPointF> start_;
  double top_speed_ = 0.0;
  double low_speed_ = 0.0;
  std::size_t cursor_ = 0;
  std::vector<Overlay> overlays_;
  std::optional<QRectF> view_;
};

}  // namespace skyvane::review
