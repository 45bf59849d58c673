// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a lap lost its time against its reference, measured: what each sector added to
// the delta, and the few places where the delta grew fastest, each with what the two
// laps did differently there. Everything is read along the reference's distance, as the
// comparison lays the laps (analysis/coached_laps.h); the words are made from these
// measures alone (analysis/findings_words.h).
//
// A place is a stretch where the delta, taken over GAIN_WINDOW_M (analysis/time_gain.h),
// grows faster than it does on average over the lap (at least not falling), widened down
// the slopes either side while it still grows, so the place holds all that it cost:
// stretches closer than PLACE_MERGE_M are one place, one shorter than PLACE_MIN_M or
// costing less than PLACE_MIN_S is none. The places that cost most come first, at most
// MAX_PLACES. Within a sector the comparison spreads the other lap evenly, so a longer
// path there shows as a loss over the whole sector, a slower stretch where it was flown.
//
// Pure computation: any thread may call it while nothing changes the recordings.

#include <cstddef>
#include <vector>

#include "analysis/coached_laps.h"
#include "analysis/time_gain.h"

namespace skyvane {

inline constexpr double PLACE_MIN_M = 5.0;
inline constexpr double PLACE_MERGE_M = 10.0;
inline constexpr double PLACE_MIN_S = 0.01;
inline constexpr std::size_t MAX_PLACES = 5;
// Throttle at or above this counts as full (the stick's last few percent are noise).
inline constexpr double FULL_THROTTLE = 0.95;
// A lift: the other lap's lowest throttle below the reference's by at least this much.
inline constexpr double LIFT_MARGIN = 0.25;
// A crash: speed falling faster than any thrust can brake a quad (about 10 g), by at
// least CRASH_DROP_MPS. A reset never happens within a lap: it ends the lap.
inline constexpr double CRASH_DECELERATION = 100.0;  // m/s per s
inline constexpr double CRASH_DROP_MPS = 3.0;

// What one lap did over a stretch. Speeds and throttle are taken at each metre of the
// reference's distance; NaN where the lap has none there.
struct StretchMeasures {
  double path_m = 0.0;  // the length flown, in 3D
  double lowest_speed_mps = 0.0;
  double mean_speed_mps = 0.0;
  double mean_throttle = 0.0;    // 0 to 1
  double lowest_throttle = 0.0;  // 0 to 1
  double full_throttle_s = 0.0;  // time at FULL_THROTTLE or above
  double time_s = 0.0;           // the time the stretch took
};

struct PlaceReasons {
  StretchMeasures reference;
  StretchMeasures other;
  double wider_m = 0.0;         // other's path minus the reference's: above 0 a wider line
  double height_m = 0.0;        // mean PosY of the other lap minus the reference's
  double apart_m = 0.0;         // top-down distance between the lines at the worst point
  bool lift = false;            // the other lap came off the throttle where the reference did not
  bool crash = false;           // the other lap hit something
  double speed_drop_mps = 0.0;  // the sharpest drop's size when it crashed
};

struct LossPlace {
  std::size_t rank = 0;  // from 1, the costliest first
  double from_m = 0.0;   // along the reference's distance
  double to_m = 0.0;
  double distance_m = 0.0;     // the worst point: where the delta grew fastest
  std::size_t sector = 0;      // index into LapFindings::sectors
  double sector_from_m = 0.0;  // where that sector starts, for "40 m after S2"
  double x_m = 0.0;            // the other lap at the worst point, on the map (PosX, PosZ)
  double z_m = 0.0;
  double reference_x_m = 0.0;
  double reference_z_m = 0.0;
  double time_lost_s = 0.0;  // the delta's growth over the stretch
  PlaceReasons reasons;
};

struct LapFindings {
  LapId lap;                         // the lap coached
  double delta_s = 0.0;              // at the finish: above 0 the lap is behind
  std::vector<SectorDelta> sectors;  // their seconds add up to delta_s
  std::vector<LossPlace> places;     // the costliest first
  double length_m = 0.0;             // of the reference
};

LapFindings lap_findings(const CoachedLaps& laps);

}  // namespace skyvane
