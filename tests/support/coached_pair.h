// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A worked pair of laps for the findings between two laps, built by hand so that where
// and why the second lap loses time is known exactly.
//
// The square of 100 m, anticlockwise from (0, 0): the bottom edge x 0 -> 100 at z = 0,
// the right edge z 0 -> 100 at x = 100, the top edge back to x = 0, the left edge down
// to z = 0. Start/finish crosses the bottom edge at x = 55; split S1 the right edge at
// z = 10, S2 the top edge at x = 50, S3 the left edge at z = 50. A row every metre.
//
// Flight 1 (lap 1.1, the reference) flies the square at 20 m/s, full throttle. Flight 2
// (lap 2.1) flies the same but:
// - on the right edge, in S2, it swings out to x = 104 from z = 35 to z = 55 (ramps of
//   5 m from z = 30 and to z = 60) at the same speed: WIDE_EXTRA_M more path, so
//   WIDE_EXTRA_M / 20 s lost, spread evenly over S2 as the comparison stretches a sector;
// - on the left edge, in S4, from z = 40 down to z = 20 it lifts to 30 % throttle and
//   flies 16 m/s: 20 / 16 - 1 = 0.25 s lost there and only there.

#include <cmath>
#include <string>
#include <vector>

#include "analysis/gate.h"
#include "analysis/json_number.h"
#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"
#include "tests/support/track_csv.h"

namespace skyvane::test {

inline const GateSet COACHED_COURSE{{55, -5, 55, 5},
                                    {{95, 10, 110, 10}, {50, 95, 50, 105}, {-5, 50, 5, 50}}};

inline const double WIDE_EXTRA_M = 2 * (std::sqrt(5.0 * 5.0 + 4.0 * 4.0) - 5.0);
inline constexpr double SLOW_LOST_S = 0.25;
inline constexpr double SLOW_FROM_S = 360;  // along the square: z = 40 on the left edge
inline constexpr double SLOW_TO_S = 380;    // z = 20

// The point `s` metres along the square; `wide` swings out on the right edge.
inline TrackRow coached_point(double s, bool wide) {
  s = std::fmod(s, 400.0);
  if (s < 100) return {0, s, 0};
  if (s < 200) {
    const double z = s - 100;
    double out = 0.0;
    if (wide)
      out = z < 30 || z > 60 ? 0.0 : z < 35 ? (z - 30) * 0.8 : z <= 55 ? 4.0 : (60 - z) * 0.8;
    return {0, 100 + out, z};
  }
  if (s < 300) return {0, 300 - s, 100};
  return {0, 0, 400 - s};
}

// The reference's flight from SimTime 100, then the other's from 0 (a reset);
// either alone for a recording of its own.
inline std::vector<TrackRow> coached_rows(bool with_reference = true, bool with_other = true) {
  std::vector<TrackRow> rows;
  for (const bool other : {false, true}) {
    if (!(other ? with_other : with_reference)) continue;
    double t = other ? 0.0 : 100.0;
    TrackRow last{};
    for (int k = 45; k <= 470; ++k) {
      TrackRow r = coached_point(k, other);
      const bool slow =
          other && std::fmod(k, 400.0) > SLOW_FROM_S && std::fmod(k, 400.0) <= SLOW_TO_S;
      const double speed = slow ? 16.0 : 20.0;
      if (k > 45) t += std::hypot(r.x - last.x, r.z - last.z) / speed;
      r.t = t;
      r.speed = speed;
      r.throttle = slow ? 0.3 : 1.0;
      rows.push_back(r);
      last = r;
    }
  }
  return rows;
}

inline std::string coached_csv_text(bool with_reference = true, bool with_other = true) {
  namespace col = csv_column;
  std::string text = make_csv_header();
  for (const TrackRow& r : coached_rows(with_reference, with_other)) {
    text += csv_row({{col::SIM_TIME, json_number(r.t)},
                     {col::POS_X, json_number(r.x)},
                     {col::POS_Z, json_number(r.z)},
                     {col::SPEED_MPS, json_number(r.speed)},
                     {col::INPUT_THROTTLE, json_number(r.throttle)}});
  }
  return text;
}

}  // namespace skyvane::test
