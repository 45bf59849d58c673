// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-slot hand-off of the overlay's newest state (the update with the laps as of
// it) from the receive thread to the server's thread.

#include <optional>

#include "analysis/lap_timer.h"
#include "telemetry/flight_tracker.h"
#include "telemetry/latest_slot.h"

namespace skyvane {

struct OverlayState {
  TelemetryUpdate update;
  std::optional<LiveLaps> laps;  // none without gates
};

// Threading: as LatestSlot; the receive thread puts, the server's thread takes. Whether
// the server's thread must be woken is the server's own rule (its idle flag).
using StateSlot = LatestSlot<OverlayState>;

}  // namespace skyvane
