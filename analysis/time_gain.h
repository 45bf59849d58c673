// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where on the course one lap gained or lost time against another: the slope of the
// comparison's delta along the reference lap's distance.

#include <cstddef>
#include <vector>

#include "analysis/lap_compare.h"

namespace skyvane {

// The delta's slope is taken over this much of the reference lap (m), centred on each
// point: over a single metre the rows' steps show as noise.
inline constexpr double GAIN_WINDOW_M = 10.0;

// Per point of the comparison, seconds the other lap loses per metre of the reference
// lap there: below 0 it gains, above 0 it loses. Empty for an empty comparison; NaN
// where the delta is not finite.
std::vector<double> time_gain_rate(const LapComparison& comparison);

// The point of the comparison the reference lap had reached `seconds` after its start:
// the first whose reference time is at or after it (the last past the finish).
std::size_t point_at_reference_time(const LapComparison& comparison, double seconds);
// Likewise for the other lap: the first point whose other time is at or after it.
std::size_t point_at_other_time(const LapComparison& comparison, double seconds);

// What a sector of the comparison added to the delta: above 0 the other lap lost time
// there. A split either lap missed joins the sectors around it, so a stretch runs from
// sector `first` to sector `last` (from 0; the same for one sector).
struct SectorDelta {
  std::size_t first = 0;
  std::size_t last = 0;
  double seconds = 0.0;
};
// Per stretch between the splits both laps passed, in lap order; one for a lap without
// splits. Empty for an empty comparison.
std::vector<SectorDelta> sector_deltas(const LapComparison& comparison);

}  // namespace skyvane
