// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/attitude.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace skyvane {
namespace {

using Quat = std::array<double, 4>;  // x, y, z, w
using Vec = std::array<double, 3>;

constexpr double RAD = std::numbers::pi / 180.0;

// A turn of `deg` about a unit axis, as Unity builds it (Quaternion.AngleAxis).
Quat turn(double deg, Vec axis) {
  const double s = std::sin(deg * RAD / 2);
  return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(deg * RAD / 2)};
}

Quat times(const Quat& a, const Quat& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// v turned by q (q v q*), in the game's coordinates: X right, Y up, Z forward.
Vec rotate(const Quat& q, const Vec& v) {
  const Quat p = times(times(q, {v[0], v[1], v[2], 0}), {-q[0], -q[1], -q[2], q[3]});
  return {p[0], p[1], p[2]};
}

constexpr Vec RIGHT{1, 0, 0}, UP{0, 1, 0}, FORWARD{0, 0, 1};

Euler angles(const Quat& q) { return euler_from_quaternion(q[0], q[1], q[2], q[3]); }

// Each quaternion with the angles a pilot reads, and where it takes the craft's nose
// and right side: the sign of each angle is tied to what the craft does.
TEST(Attitude, KnownTurnsGiveThePilotsAngles) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    Quat q;
    Euler want;
    Vec nose, right;
  } cases[] = {
      {"level, facing +Z", {0, 0, 0, 1}, {0, 0, 0}, FORWARD, RIGHT},
      {"yaw 90: nose to the right (+X)", {0, h, 0, h}, {0, 0, 90}, RIGHT, {0, 0, -1}},
      {"yaw -90: nose to the left", {0, -h, 0, h}, {0, 0, -90}, {-1, 0, 0}, FORWARD},
      {"yaw 180", {0, 1, 0, 0}, {0, 0, 180}, {0, 0, -1}, {-1, 0, 0}},
      {"pitch 90: nose up (Unity's X -90)", {-h, 0, 0, h}, {0, 90, 0}, UP, RIGHT},
      {"pitch -90: nose down (Unity's X 90)", {h, 0, 0, h}, {0, -90, 0}, {0, -1, 0}, RIGHT},
      {"roll 90: right side down (Unity's Z -90)", {0, 0, -h, h}, {90, 0, 0}, FORWARD, {0, -1, 0}},
      {"roll -90: right side up (Unity's Z 90)", {0, 0, h, h}, {-90, 0, 0}, FORWARD, UP},
      {"the same turn as -q", {0, -h, 0, -h}, {0, 0, 90}, RIGHT, {0, 0, -1}},
      {"not of unit length (four decimals, scaled)",
       {0, 2 * 0.7071, 0, 2 * 0.7071},
       {0, 0, 90},
       RIGHT,
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Euler e = angles(c.q);
    EXPECT_NEAR(e.roll_deg, c.want.roll_deg, 1e-9);
    EXPECT_NEAR(e.pitch_deg, c.want.pitch_deg, 1e-9);
    EXPECT_NEAR(std::remainder(e.yaw_deg - c.want.yaw_deg, 360.0), 0.0, 1e-9);
    const double n =
        std::sqrt(c.q[0] * c.q[0] + c.q[1] * c.q[1] + c.q[2] * c.q[2] + c.q[3] * c.q[3]);
    const Quat unit{c.q[0] / n, c.q[1] / n, c.q[2] / n, c.q[3] / n};
    const Vec nose = rotate(unit, FORWARD);
    const Vec right = rotate(unit, RIGHT);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(nose[i], c.nose[i], 1e-4) << "nose " << i;
      EXPECT_NEAR(right[i], c.right[i], 1e-4) << "right " << i;
    }
  }
}

// Turns made in the stated order (yaw, then pitch about the craft's new X, then roll
// about its new Z) read back as the angles they were made from.
TEST(Attitude, AnglesReadBackFromTheTurnsInYawPitchRollOrder) {
  const Euler made[] = {
      {20, 35, -120}, {-170, -60, 45}, {5, 89, 10}, {120, 0, 179}, {0, -89.9, -30}};
  for (const Euler& m : made) {
    SCOPED_TRACE(testing::Message()
                 << "roll " << m.roll_deg << " pitch " << m.pitch_deg << " yaw " << m.yaw_deg);
    // Unity's own angles are the other way for X and Z.
    const Quat q =
        times(times(turn(m.yaw_deg, UP), turn(-m.pitch_deg, RIGHT)), turn(-m.roll_deg, FORWARD));
    const Euler e = angles(q);
    EXPECT_NEAR(e.roll_deg, m.roll_deg, 1e-7);
    EXPECT_NEAR(e.pitch_deg, m.pitch_deg, 1e-7);
    EXPECT_NEAR(e.yaw_deg, m.yaw_deg, 1e-7);
    // Positive pitch lifts the nose, positive roll drops the right side.
    EXPECT_EQ(rotate(q, FORWARD)[1] > 0, m.pitch_deg > 0);
    if (m.roll_deg != 0) {
      const bool right_side_down = rotate(q, RIGHT)[1] < 0;
      EXPECT_EQ(right_side_down, m.roll_deg > 0);
    }
  }
}

TEST(Attitude, NoAnglesFromNoRotation) {
  const double inf = std::numeric_limits<double>::infinity();
  const Quat none[] = {{0, 0, 0, 0}, {std::nan(""), 0, 0, 1}, {inf, 0, 0, 1}};
  for (const Quat& q : none) {
    const Euler e = angles(q);
    EXPECT_TRUE(std::isnan(e.roll_deg) && std::isnan(e.pitch_deg) && std::isnan(e.yaw_deg));
  }
}

}  // namespace
}  // namespace skyvane
