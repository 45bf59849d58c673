// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-slot hand-off of the newest update from the receive thread to the window.

#include "telemetry/flight_tracker.h"
#include "telemetry/latest_slot.h"

namespace skyvane {

// Threading: as LatestSlot; the receive thread puts, the window's tick takes, and
// stopping the listener discards once the receive thread is joined.
using UpdateSlot = LatestSlot<TelemetryUpdate>;

}  // namespace skyvane
