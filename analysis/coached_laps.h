// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lap laid against the reference a pilot learns from: the comparison along the
// reference's distance (analysis/lap_compare.h), and which lap each stretch of that
// distance was flown in. A reference is one lap, or the theoretical best: each sector
// from the lap that flew it fastest, joined end to end, so the reference's time at a
// split is the sum of the best sectors before it.
//
// Everything here only reads the recordings: any thread may call it while nothing
// changes them. The laps and rows pointed to must outlive the result.

#include <string>
#include <variant>
#include <vector>

#include "analysis/lap_compare.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// A lap and the rows it is read from.
struct LapSide {
  const SkyvaneCsv* csv = nullptr;
  const Lap* lap = nullptr;
};

// From `from_m` of the comparison's distance to the next stretch's start (or the end),
// the reference is `lap`: the comparison's reference time there is that lap's own time
// since its start plus `time_offset_s`, and the distance that lap's own plus
// `distance_offset_m`.
struct ReferenceStretch {
  double from_m = 0.0;
  LapSide lap;
  double time_offset_s = 0.0;
  double distance_offset_m = 0.0;
};

struct CoachedLaps {
  LapComparison comparison;
  std::vector<ReferenceStretch> reference;  // in order of distance, the first from 0
  LapSide other;
};

CoachedLaps coached_laps(const LapSide& reference, const LapSide& other);
// The same with their comparison made already.
CoachedLaps coached_laps(LapComparison comparison, const LapSide& reference, const LapSide& other);

// Lap `other` of `table` (read from `csv`) against the table's theoretical best. Why not,
// in words, when a sector has no time in any lap or `other` missed a split.
std::variant<CoachedLaps, std::string> coached_against_theoretical(const SkyvaneCsv& csv,
                                                                   const LapTable& table,
                                                                   const Lap& other);

// The stretch of the reference at distance `d` of the comparison.
const ReferenceStretch& reference_at(const CoachedLaps& laps, double d);

}  // namespace skyvane
