// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings between two laps in words: one sentence for the lap, one for each place.
// Every number in them is a measure of analysis/lap_findings.h, rounded as it is shown
// (seconds to the hundredth, speeds and lengths to the tenth, the distance along the lap
// to the metre, throttle to the percent); a reason is said only when it is large enough
// to act on.

#include <string>
#include <string_view>

#include "analysis/lap_findings.h"

namespace skyvane {

// A reason is worth saying from these sizes on.
inline constexpr double SAY_WIDER_M = 1.0;
inline constexpr double SAY_SPEED_MPS = 0.5;
inline constexpr double SAY_THROTTLE = 0.10;
inline constexpr double SAY_HEIGHT_M = 1.0;
inline constexpr double SAY_APART_M = 2.0;

// "S2" for a sector, "S2-S3" for sectors a missed split joins.
std::string sector_name(const SectorDelta& sector);

// "S2 +0.140 s", "S1 0.000 s", "S3 -0.052 s": what the sector added, to the thousandth as
// lap times are; what rounds to nothing has no sign.
std::string sector_delta_text(const SectorDelta& sector);

// "40 m after S2", "40 m after the start": where the place's worst point is from the gate
// that starts its sector.
std::string place_where(const LapFindings& findings, const LossPlace& place);

// "where the line was 6.0 m wider and 3.1 m/s slower", or "" when no reason stands out.
std::string place_reasons(const LossPlace& place);

// "S3, 40 m after S2 (212 m from the start): 0.31 s lost; the line was 6.0 m wider, ..."
std::string place_sentence(const LapFindings& findings, const LossPlace& place);

// "0.52 s behind the personal best; 0.31 s of it 40 m after S2, where the line was 6.0 m
// wider and 3.1 m/s slower", the reference named `reference`.
std::string lap_sentence(const LapFindings& findings, std::string_view reference);

}  // namespace skyvane
