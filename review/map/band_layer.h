// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of the track flown between the two cursors, marked on the map.

#include <QObject>
#include <QPolygonF>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"

namespace skyvane::review {

class TrackMap;

// A wide, light stroke along the rows between the cursors, under the cursor's dot, so
// the pilot sees which corner or straight the band's figures are of. GUI thread only.
class BandLayer : public QObject {
  Q_OBJECT

 public:
  explicit BandLayer(TrackMap* map);

  // The ground path (x, z) of `rows` of `csv`, a row without a finite place left out.
  void show_band(const SkyvaneCsv& csv, const FlightRows& rows);
  void clear();
  const QPolygonF& path() const { return path_; }

 private:
  TrackMap* map_;
  QPolygonF path_;
};

}  // namespace skyvane::review
