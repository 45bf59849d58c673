// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/attitude.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace skyvane {

Euler euler_from_quaternion(double x, double y, double z, double w) {
  const double n = x * x + y * y + z * z + w * w;
  if (!(n > 0.0) || !std::isfinite(n)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  // The rotation matrix's entries that the angles need, scaled by 1/n so a quaternion
  // that is not of unit length (the recording keeps four decimals) still gives a
  // rotation. With R = Ry(yaw) Rx(-pitch) Rz(-roll) in Unity's terms:
  //   r12 = -sin(unity x) = sin(pitch); r02 / r22 give the yaw; r10 / r11 the roll.
  const double s = 2.0 / n;
  const double r12 = s * (y * z - w * x);
  const double r02 = s * (x * z + w * y);
  const double r22 = 1.0 - s * (x * x + y * y);
  const double r10 = s * (x * y + w * z);
  const double r11 = 1.0 - s * (x * x + z * z);
  const double to_deg = 180.0 / std::numbers::pi;
  Euler e;
  e.pitch_deg = std::asin(std::clamp(r12, -1.0, 1.0)) * to_deg;
  // Within a hair of straight up or down, yaw and roll turn about the same axis: the
  // whole turn goes to the yaw.
  constexpr double GIMBAL = 1.0 - 1e-12;
  if (std::abs(r12) >= GIMBAL) {
    const double r00 = 1.0 - s * (y * y + z * z);
    const double r20 = s * (x * z - w * y);
    e.yaw_deg = std::atan2(-r20, r00) * to_deg;
    e.roll_deg = 0.0;
  } else {
    e.yaw_deg = std::atan2(r02, r22) * to_deg;
    e.roll_deg = -std::atan2(r10, r11) * to_deg;
  }
  return e;
}

}  // namespace skyvane
