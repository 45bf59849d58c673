// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_feed.h"

#include <algorithm>

namespace skyvane {

OverlayFeed::OverlayFeed(const std::optional<GateSet>& gates) {
  // Without gates there is no timer, and the lap list stays empty.
  if (gates) timer_.emplace(*gates);
}

const OverlayValues& OverlayFeed::add(const TelemetryUpdate& update) noexcept {
  values_ = overlay_values(update, flight_.add(update));
  lap_finished_ = false;
  if (timer_) {
    // Read before the timer takes the update, as a changed count afterwards is what tells that a
    // lap was finished.
    const std::size_t done = timer_->laps().laps_done;
    values_.laps = timer_->add(update);
    const LiveLaps& laps = *values_.laps;
    if (laps.laps_done != done && laps.last_lap) {
      auto& list = laps_.laps;
      if (laps_.count == list.size()) {
        // When the list is full, the oldest lap moves to the end, where the new one overwrites it;
        // the others stay oldest first.
        std::rotate(list.begin(), list.begin() + 1, list.end());
        --laps_.count;
      }
      list[laps_.count++] = {laps.last_lap_number.value_or(laps.laps_done), *laps.last_lap};
      lap_finished_ = true;
    }
    laps_.laps_done = laps.laps_done;
  }
  return values_;
}

OverlayState OverlayFeed::state() const {
  OverlayState s;
  static_cast<OverlayValues&>(s) = values_;
  // Only the first `count` entries hold laps.
  s.lap_list.assign(laps_.laps.begin(), laps_.laps.begin() + laps_.count);
  return s;
}

}  // namespace skyvane
