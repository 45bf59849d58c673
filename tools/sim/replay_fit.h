// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chooses the datagrams that replay a recording faithfully.
//
// Each sample cell is sent as a float32 that prints as the cell, so a recording of
// the replay repeats those cells. The listener's own columns (start point, distance,
// speed in m/s and km/h) are computed again by the listener from the values sent;
// from the plain nearest floats they would often differ in the last digit, since the
// game's floats were not the rounded ones. Among the floats that print as a row's
// cells the fit picks ones from which the listener computes the recorded speed and
// distance as well. It can do so where the recording shows how the listener got
// them: for the speed always, for start point and distance in every flight whose
// first row is in the file (a recording at "Max (Unlimited)" begun with listening,
// or after a reset, holds it). Rows it cannot fit are sent with the nearest floats.

#include <cstddef>
#include <vector>

#include "telemetry/packet.h"
#include "tools/sim/csv_replay.h"

namespace skyvane::sim {

struct ReplayFit {
  std::vector<TelemetrySample> samples;  // one per row, in order
  // Rows whose listener columns a recording of the replay will not repeat exactly.
  std::size_t rows_off = 0;
};

ReplayFit fit_replay(const std::vector<ReplayRow>& rows);

}  // namespace skyvane::sim
