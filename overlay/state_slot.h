// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-slot hand-off of the overlay's newest state (the update with the laps as of
// it) from the receive thread to the server's thread.

#include <chrono>

#include "overlay/overlay_state.h"
#include "telemetry/latest_slot.h"

namespace skyvane {

struct PublishedState {
  OverlayValues values;
  std::chrono::steady_clock::time_point at;  // when it was published
};

// Threading: as LatestSlot; the receive thread puts, the server's thread takes. Whether
// the server's thread must be woken is the server's own rule (its idle flag).
using StateSlot = LatestSlot<PublishedState>;
// The session's laps, put only when a lap is timed.
using LapsSlot = LatestSlot<OverlayLapList>;

}  // namespace skyvane
