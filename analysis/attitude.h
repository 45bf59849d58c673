// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Roll, pitch and yaw from the attitude quaternion the game sends (QuatX, QuatY, QuatZ,
// QuatW in the recording).
//
// The game is built on Unity: its world is left-handed with X to the right, Y up and Z
// forward, and a quaternion turns a vector the usual way (v' = q v q*) in those
// coordinates. The angles are the pilot's, applied to the level craft facing +Z in the
// order yaw, then pitch, then roll (Unity's own Y, X, Z order):
//   yaw   about Y, positive turning the nose right (from +Z toward +X), -180 to 180;
//   pitch about the craft's X, positive with the nose up, -90 to 90;
//   roll  about the craft's Z, positive with the right side down, -180 to 180.
// Unity's X and Z angles are positive the other way (nose down, right side up).

namespace skyvane {

struct Euler {
  double roll_deg = 0.0;
  double pitch_deg = 0.0;
  double yaw_deg = 0.0;
};

// Any length but zero counts as the unit quaternion in its direction; a zero or
// non-finite quaternion gives NaN angles. Straight up or down (pitch ±90), the roll
// is 0 and the yaw holds the whole turn about the vertical.
Euler euler_from_quaternion(double x, double y, double z, double w);

}  // namespace skyvane
