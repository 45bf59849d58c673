// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Vectors and unit quaternions for the simulated flight.
//
// The frame is the game's (Unity): X right, Y up, Z forward, left-handed. A body
// has the same axes: +X its right side, +Y its top, +Z its nose. An attitude `q`
// turns body vectors into world vectors, world = q * body * conj(q), with the
// Hamilton product; this is what Unity's `rotation * vector` computes. The formulas
// are the usual ones: handedness only changes how a positive angle looks, not the
// arithmetic. A positive angle about +Y turns the nose from +Z towards +X (to the
// right), about +X it lowers the nose, and about +Z it lifts the right side.

#include <cmath>

#include "telemetry/packet.h"

namespace skyvane::sim {

struct V3 {
  double x = 0.0, y = 0.0, z = 0.0;

  friend V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
  friend V3 operator*(V3 a, double k) { return k * a; }
  V3& operator+=(V3 b) { return *this = *this + b; }
};

inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 normalized(V3 a) {
  const double n = norm(a);
  return n > 0.0 ? (1.0 / n) * a : V3{};
}

// The world's axes.
inline constexpr V3 RIGHT{1.0, 0.0, 0.0};
inline constexpr V3 UP{0.0, 1.0, 0.0};
inline constexpr V3 FORWARD{0.0, 0.0, 1.0};

struct Quat {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

inline Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quat conj(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
inline Quat unit(Quat q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Turns a body vector into a world vector.
inline V3 rotate(Quat q, V3 v) {
  const V3 u{q.x, q.y, q.z};
  const V3 t = 2.0 * cross(u, v);
  return v + q.w * t + cross(u, t);
}

// The rotation by |r| radians about the axis r.
inline Quat from_rotation_vector(V3 r) {
  const double angle = norm(r);
  if (angle < 1e-12) {
    return unit(Quat{0.5 * r.x, 0.5 * r.y, 0.5 * r.z, 1.0});
  }
  const double s = std::sin(0.5 * angle) / angle;
  return {s * r.x, s * r.y, s * r.z, std::cos(0.5 * angle)};
}

// The rotation vector of q, the shorter way round (angle at most pi).
inline V3 to_rotation_vector(Quat q) {
  if (q.w < 0.0) {
    q = {-q.x, -q.y, -q.z, -q.w};
  }
  const V3 u{q.x, q.y, q.z};
  const double s = norm(u);
  if (s < 1e-12) {
    return 2.0 * u;
  }
  return (2.0 * std::atan2(s, q.w) / s) * u;
}

// The attitude whose body axes +X, +Y, +Z lie along the given orthonormal world
// vectors (right = cross(up, forward) in these coordinates).
Quat from_axes(V3 right, V3 up, V3 forward);

// The attitude with its top along `up` and its nose as near to `heading` as that
// allows. `heading` must not be parallel to `up`.
Quat look_attitude(V3 up, V3 heading);

inline Vec4 to_vec4(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const Vec4& v) { return {v[0], v[1], v[2], v[3]}; }
inline Vec3 to_vec3(V3 v) { return {v.x, v.y, v.z}; }
inline V3 to_v3(const Vec3& v) { return {v[0], v[1], v[2]}; }

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double DEG_PER_RAD = 180.0 / PI;

}  // namespace skyvane::sim
