// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track map's drop-down of what its colours say, in the corner of its scale.

#include <QComboBox>

#include "review/map/map_colour.h"

namespace skyvane::review {

class TrackMap;

// Speed, time gained/lost (offered once two laps are compared), then every channel of
// the recording. The pilot's choice is remembered in the review's settings and taken
// again at the next start; "time gained/lost" chosen then waits for a comparison while
// the map shows the speed. GUI thread only.
class MapColourBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int SPEED_ITEM = 0;
  static constexpr int TIME_GAIN_ITEM = 1;

  explicit MapColourBox(TrackMap* map);

  // The item of a colour, -1 for none.
  int item_of(const MapColour& colour) const;
  bool time_gain_offered() const;

  // As wide as the colour it shows, so its name is never cut ("Time gained/lost").
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The wheel zooms the map it sits on, even over the drop-down: a turn meant for the
  // map must not change the colours behind the pilot's back.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void choose(int item);
  void show_colour(const MapColour& shown);

  TrackMap* map_;
};

}  // namespace skyvane::review
