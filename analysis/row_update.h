// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorded row as the update the live window showed when it was written.

#include <cstddef>

#include "analysis/skyvane_csv.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

// The update of row `row`: the datagram's fields from their columns, and the listener's
// own (start point, distance, speeds) as recorded rather than tracked again, since a
// recording may begin mid-flight, after the listener took its start point. A recording
// always has four motor columns, so n_motors is 4.
TelemetryUpdate row_update(const SkyvaneCsv& csv, std::size_t row) noexcept;

}  // namespace skyvane
