// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Channels a pilot reads that the recording does not hold as columns: the attitude in
// degrees, the vertical speed and the voltage of one cell, each row by row over a flight.

#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

enum class DerivedChannel {
  ROLL_DEG,  // from the quaternion, as euler_from_quaternion gives it
  PITCH_DEG,
  YAW_DEG,
  VERTICAL_SPEED,  // m/s, climbing positive: PosY over SimTime
  CELL_VOLTAGE,    // BatteryVoltage over the pack's cell count
};

inline constexpr int MIN_CELLS = 1;
inline constexpr int MAX_CELLS = 8;

// The cells of a lithium pack whose resting voltage is `full_voltage`: the fewest cells
// that can hold it at 4.35 V a cell (a high-voltage cell's full charge), so a pack
// charged to 4.2 V a cell or somewhat run down still counts right. MIN_CELLS when the
// voltage is not a positive finite number, MAX_CELLS at most.
int estimate_cell_count(double full_voltage);

// The flight's highest finite BatteryVoltage, the pack at rest before the props spin up;
// NaN for none.
double highest_voltage(const SkyvaneCsv& csv, const FlightRows& rows);

// One value per row of `rows`. The vertical speed of a row is the change of PosY over
// the change of SimTime between the rows around it, skipping rows that repeat the same
// time (a datagram seen twice), one-sided at the flight's ends; NaN where a time or a
// height is not finite or the flight has a single time. `cells` (MIN_CELLS..MAX_CELLS)
// is used by CELL_VOLTAGE only.
std::vector<double> derive_channel(const SkyvaneCsv& csv, const FlightRows& rows,
                                   DerivedChannel channel, int cells);

}  // namespace skyvane
