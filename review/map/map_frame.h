// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the ground (PosX, PosZ) lands on the track map's area, and back: the map draws
// with it, and the layers on the map (gates, compared laps) draw and pick with it.

#include <QPointF>
#include <QRectF>

namespace skyvane::review {

// PosX to the right, PosZ up the page, one scale for both.
struct MapFrame {
  QPointF centre;  // ground
  QPointF area_centre;
  double scale = 1.0;  // pixels per metre

  QPointF to_screen(double x, double z) const {
    return {area_centre.x() + (x - centre.x()) * scale, area_centre.y() - (z - centre.y()) * scale};
  }
  // The ground point (x in x(), z in y()) under a point of the area.
  QPointF to_ground(const QPointF& p) const {
    return {centre.x() + (p.x() - area_centre.x()) / scale,
            centre.y() - (p.y() - area_centre.y()) / scale};
  }
};

}  // namespace skyvane::review
