// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One session's updates turned into overlay states: the flight's figures, the live lap
// timer when the course is known, and the session's timed laps. The live server feeds
// it every datagram; an overlay video feeds it every row of a recording; both then
// show the same state for the same row.
//
// Threading: none of its own; one thread feeds it and reads it.

#include <optional>

#include "analysis/gate.h"
#include "analysis/lap_timer.h"
#include "overlay/overlay_state.h"

namespace skyvane {

class OverlayFeed {
 public:
  explicit OverlayFeed(const std::optional<GateSet>& gates = std::nullopt);

  // The values as of `update`; the lap list is laps().
  const OverlayValues& add(const TelemetryUpdate& update) noexcept;
  const OverlayValues& values() const noexcept { return values_; }
  // Whether the last update timed a lap (laps() grew by it).
  bool lap_finished() const noexcept { return lap_finished_; }
  // The session's timed laps, oldest first, at most OVERLAY_LAPS_KEPT.
  const OverlayLapList& laps() const noexcept { return laps_; }
  // The values with the lap list, as a page that follows the session has them.
  OverlayState state() const;

 private:
  OverlayFlightWatch flight_;
  std::optional<LiveLapTimer> timer_;
  OverlayValues values_;
  OverlayLapList laps_;
  bool lap_finished_ = false;
};

}  // namespace skyvane
