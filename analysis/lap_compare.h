// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps side by side, each point of the other lap placed where it is on the course,
// so that the same corner lines up in both whatever the time or the line it was
// reached with.
//
// A lap's path starts at its start/finish crossing, runs through its rows and ends at
// its next crossing, the two crossing points placed on their steps at the crossing's
// fraction (in 3D: height counts for distance). The distance is the sum of the
// straight 3D steps; a row without finite PosX, PosY, PosZ or SimTime is passed over
// (the step joins the rows either side). Values between points are interpolated
// linearly; where the path stands still, a distance takes its first moment.
//
// The comparison is drawn over the reference lap's distance. The split gates both laps
// passed cut each path into sectors (a split either lap missed joins the sectors
// around it; with no split the lap is one sector); each split's distance is where the
// path was at the split's time. Within a sector the other lap's distance is stretched
// or squeezed evenly to the reference's: a point at `d` in the other lap's sector
// [Os, Oe] stands at Rs + (d - Os) / (Oe - Os) * (Re - Rs) in the reference's sector
// [Rs, Re]. Two laps of different lengths, one flown wide, so line up at every split,
// and there the delta is the difference of the split times, at the finish of the lap
// times, whatever their lengths. A sector the reference flew with no length is passed
// over at once; one the other lap flew with no length holds it at its start until the
// sector's end.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// One point of a lap's path.
struct LapPoint {
  double distance_m = 0.0;  // since the start crossing
  double time_s = 0.0;      // since the start crossing
  double speed_mps = 0.0;   // Speed_mps, NaN where the row has none
  double throttle = 0.0;    // InputThrottle, likewise
  double x_m = 0.0;         // PosX, PosY, PosZ
  double y_m = 0.0;
  double z_m = 0.0;
};

std::vector<LapPoint> lap_path(const SkyvaneCsv& csv, const Lap& lap);

// The values of `path` at distance `d`: the first point that far along, interpolated on
// its step. Before the start it is the start, past the end the end. `path` not empty.
LapPoint point_at_distance(const std::vector<LapPoint>& path, double d);
// Where `path` was at time `t` since the lap's start; its times never fall.
double distance_at_time(const std::vector<LapPoint>& path, double t);

struct LapComparison {
  LapId reference;
  LapId other;
  // The reference lap's distance: 0, 1, 2, ... metres, with each split both laps
  // passed and the finish at their exact distance among them, the finish last; the
  // other columns have one value for each.
  std::vector<double> distance_m;
  std::vector<double> reference_time_s;
  std::vector<double> other_time_s;  // where the other lap was at the same place
  std::vector<double> delta_s;       // other minus reference: above 0, the other lap is behind
  std::vector<double> reference_speed_mps;
  std::vector<double> other_speed_mps;
  std::vector<double> reference_throttle;
  std::vector<double> other_throttle;
  // The splits that line the laps up: per split gate, its distance along the reference
  // lap, or none where either lap missed it.
  std::vector<std::optional<double>> split_distance_m;
  // Per split gate, the reference lap's own distance where it crossed it, none where it
  // did not: where a plot along its distance marks the gate, whether or not the other
  // lap passed it too.
  std::vector<std::optional<double>> reference_split_m;
};

// Each lap is read from its own recording; the two may be one and the same.
LapComparison compare_laps(const SkyvaneCsv& reference_csv, const Lap& reference,
                           const SkyvaneCsv& other_csv, const Lap& other);

}  // namespace skyvane
