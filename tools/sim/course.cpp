// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/course.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace skyvane::sim {
namespace {

// Corners of the course (X, height, Z), metres, round the lap. The line is a
// periodic cubic B-spline on them: smooth to the second derivative, so the
// pilot's bank and pitch change without jolts. It passes near, not through, them.
constexpr V3 CORNERS[] = {
    {0, 3, -30},   {0, 3, 10},     {0, 4, 50},    {2, 5, 88},    {10, 6, 110}, {24, 7, 117},
    {37, 7, 108},  {39, 6, 92},    {36, 3, 62},   {34, 2.5, 32}, {40, 11, 4},  {52, 16, -16},
    {76, 14, -32}, {102, 10, -28}, {118, 8, -14}, {123, 7, 4},   {112, 6, 16}, {96, 6, 10},
    {72, 5, -20},  {42, 4, -50},   {16, 3, -60},  {3, 3, -50},
};

// Where the course lies in the level: the world origin is not at the start.
constexpr V3 LEVEL_OFFSET{-142.253731, 0.0, 57.514926};

constexpr int TABLE_STEPS_PER_SEGMENT = 64;

// Height of the quad's centre above the ground when it stands on its legs.
constexpr double GROUND_CLEARANCE = 0.0318427;

struct Basis {
  V3 p, d1, d2;  // point and first and second derivative by the spline parameter
};

Basis evaluate(const std::vector<V3>& c, double u) {
  const auto n = static_cast<double>(c.size());
  u = std::fmod(u, n);
  if (u < 0.0) u += n;
  const auto i = static_cast<std::size_t>(u);
  const double t = u - static_cast<double>(i);
  const V3& p0 = c[i % c.size()];
  const V3& p1 = c[(i + 1) % c.size()];
  const V3& p2 = c[(i + 2) % c.size()];
  const V3& p3 = c[(i + 3) % c.size()];
  const double s = 1.0 - t;
  Basis b;
  b.p = (1.0 / 6.0) * (s * s * s * p0 + (3 * t * t * t - 6 * t * t + 4) * p1 +
                       (-3 * t * t * t + 3 * t * t + 3 * t + 1) * p2 + t * t * t * p3);
  b.d1 = (1.0 / 6.0) * (-3 * s * s * p0 + (9 * t * t - 12 * t) * p1 +
                        (-9 * t * t + 6 * t + 3) * p2 + 3 * t * t * p3);
  b.d2 = (1.0 / 6.0) * (6 * s * p0 + (18 * t - 12) * p1 + (-18 * t + 6) * p2 + 6 * t * p3);
  return b;
}

double wrap(double s, double length) {
  s = std::fmod(s, length);
  return s < 0.0 ? s + length : s;
}

}  // namespace

Course::Course() {
  for (const V3& corner : CORNERS) {
    control_.push_back(corner + LEVEL_OFFSET);
  }
  // Arc length at every table step, summed over finer pieces.
  const std::size_t steps = control_.size() * TABLE_STEPS_PER_SEGMENT;
  const double du = 1.0 / TABLE_STEPS_PER_SEGMENT;
  table_len_.assign(steps + 1, 0.0);
  constexpr int PIECES = 8;
  for (std::size_t k = 0; k < steps; ++k) {
    double len = 0.0;
    V3 prev = evaluate(control_, static_cast<double>(k) * du).p;
    for (int j = 1; j <= PIECES; ++j) {
      const V3 next = evaluate(control_, (static_cast<double>(k) + j / double{PIECES}) * du).p;
      len += norm(next - prev);
      prev = next;
    }
    table_len_[k + 1] = table_len_[k] + len;
  }
  length_ = table_len_.back();
}

double Course::param_at(double s) const {
  s = wrap(s, length_);
  const auto it = std::upper_bound(table_len_.begin(), table_len_.end(), s);
  const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - table_len_.begin(), 1) - 1);
  const double span = table_len_[k + 1] - table_len_[k];
  const double frac = span > 0.0 ? (s - table_len_[k]) / span : 0.0;
  return (static_cast<double>(k) + frac) / TABLE_STEPS_PER_SEGMENT;
}

V3 Course::point(double s) const { return evaluate(control_, param_at(s)).p; }

V3 Course::direction(double s) const { return normalized(evaluate(control_, param_at(s)).d1); }

V3 Course::bend(double s) const {
  const Basis b = evaluate(control_, param_at(s));
  const double speed = norm(b.d1);
  const V3 t = (1.0 / speed) * b.d1;
  return (1.0 / (speed * speed)) * (b.d2 - dot(b.d2, t) * t);
}

V3 Course::spawn() const {
  const V3 start = point(0.0);
  return {start.x, GROUND_CLEARANCE, start.z};
}

Course::SpeedPlan Course::speed_plan(double top_speed, double lateral_accel,
                                     double long_accel) const {
  SpeedPlan plan;
  const auto n = static_cast<std::size_t>(std::ceil(length_));
  plan.step = length_ / static_cast<double>(n);
  plan.speed.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double k = norm(bend(static_cast<double>(i) * plan.step));
    plan.speed[i] = k > 0.0 ? std::min(top_speed, std::sqrt(lateral_accel / k)) : top_speed;
  }
  // Brake before a turn and speed up after it: v² changes by at most 2·a·ds per step.
  // Twice round the lap so the limits reach across its end.
  const double dv2 = 2.0 * long_accel * plan.step;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t i = n - 1 - j;
      const double next = plan.speed[(i + 1) % n];
      plan.speed[i] = std::min(plan.speed[i], std::sqrt(next * next + dv2));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double prev = plan.speed[(i + n - 1) % n];
      plan.speed[i] = std::min(plan.speed[i], std::sqrt(prev * prev + dv2));
    }
  }
  return plan;
}

double Course::SpeedPlan::at(double s) const {
  const auto n = static_cast<double>(speed.size());
  double x = std::fmod(s / step, n);
  if (x < 0.0) x += n;
  const auto i = static_cast<std::size_t>(x);
  const double frac = x - static_cast<double>(i);
  return speed[i % speed.size()] * (1.0 - frac) + speed[(i + 1) % speed.size()] * frac;
}

}  // namespace skyvane::sim
