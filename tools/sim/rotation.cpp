// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/rotation.h"

namespace skyvane::sim {

// Builds attitudes from directions: look_attitude makes the axes perpendicular and from_axes turns
// them into a unit quaternion.
Quat from_axes(V3 r, V3 u, V3 f) {
  // The columns of the rotation matrix are the body axes in world coordinates.
  const double m00 = r.x, m01 = u.x, m02 = f.x;
  const double m10 = r.y, m11 = u.y, m12 = f.y;
  const double m20 = r.z, m21 = u.z, m22 = f.z;
  const double trace = m00 + m11 + m22;
  Quat q;
  // The branch picks a divisor well away from zero, four times one component: identity has trace
  // 3, so s = 4 and w = 1; a half turn about X has trace -1 and gets x = 1 below.
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(1.0 + trace);
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return unit(q);
}

Quat look_attitude(V3 up, V3 heading) {
  const V3 u = normalized(up);
  // Removes the part along `u`; a parallel heading would leave nothing to normalize.
  const V3 f = normalized(heading - dot(heading, u) * u);
  return from_axes(cross(u, f), u, f);
}

}  // namespace skyvane::sim
