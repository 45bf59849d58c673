// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/map/band_layer.h"

#include <QPainter>
#include <cmath>

#include "review/map/map_frame.h"
#include "review/map/track_map.h"
#include "ui/palette.h"

namespace skyvane::review {

BandLayer::BandLayer(TrackMap* map) : QObject(map), map_(map) {
  setObjectName(QStringLiteral("band_layer"));
  map_->add_overlay([this](QPainter& painter, const MapFrame& frame) {
    if (path_.isEmpty()) return;
    QPolygonF screen;
    for (const QPointF& p : path_) screen << frame.to_screen(p.x(), p.y());
    painter.save();
    // The second cursor's colour, light enough that the track's own colours show
    // through: the band's part of the flight, still coloured by speed or channel.
    QColor wash(COLOR_AMBER);
    wash.setAlpha(90);
    painter.setPen(QPen(wash, 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(screen);
    painter.restore();
  });
}

void BandLayer::show_band(const SkyvaneCsv& csv, const FlightRows& rows) {
  const auto& xs = csv.columns[csv_column::POS_X];
  const auto& zs = csv.columns[csv_column::POS_Z];
  path_.clear();
  for (std::size_t r = rows.first; r < rows.end && r < xs.size(); ++r) {
    if (std::isfinite(xs[r]) && std::isfinite(zs[r])) path_ << QPointF(xs[r], zs[r]);
  }
  map_->update();
}

void BandLayer::clear() {
  if (path_.isEmpty()) return;
  path_.clear();
  map_->update();
}

}  // namespace skyvane::review
