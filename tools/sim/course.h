// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The race course the simulated pilot flies: a closed, smooth line through the air
// with climbs and dives, measured by distance along it.

#include <vector>

#include "tools/sim/rotation.h"

namespace skyvane::sim {

class Course {
 public:
  Course();

  // Length of one lap, metres.
  double length() const { return length_; }

  // Where the line is `s` metres after the start (any s; it wraps every lap), its
  // unit direction there, and its curvature vector d²point/ds² (towards the inside of
  // the turn, 1/radius long).
  V3 point(double s) const;
  V3 direction(double s) const;
  V3 bend(double s) const;

  // The speed a pilot who corners at `lateral_accel` and brakes and speeds up at
  // `long_accel` (both m/s²) holds `s` metres after the start, at most `top_speed`.
  // Built once by speed_plan(); read often.
  struct SpeedPlan {
    std::vector<double> speed;  // one entry per step of the table
    double step = 1.0;          // metres between entries
    double at(double s) const;
  };
  SpeedPlan speed_plan(double top_speed, double lateral_accel, double long_accel) const;

  // Where a run begins: on the ground right below the start of the line.
  V3 spawn() const;

 private:
  double param_at(double s) const;  // spline parameter of the point s metres along

  std::vector<V3> control_;
  std::vector<double> table_len_;  // arc length at evenly spaced spline parameters
  double length_ = 0.0;
};

}  // namespace skyvane::sim
