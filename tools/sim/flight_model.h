// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated race flight, sample by sample, as the game would report it.
//
// A run begins on the ground at the course's spawn point with simulation time 0: the
// quad sits armed for a moment, takes off, flies laps of the course at racing speed
// (banking into the turns, nose down to speed up) and, some tens of seconds later,
// crashes: it tumbles, falls, lies still, and the game resets it to the spawn point,
// where time starts again from 0 with a full battery.
//
// Conventions of the values (the game's frame, see rotation.h):
// - position and velocity in metres and m/s, Y up;
// - attitude turns body vectors (X right, Y top, Z nose) into world vectors;
// - gyro is the body's angular velocity in degrees per second, (roll, pitch, yaw)
//   = about the body's Z (nose), X (right) and Y (top) axes, positive in the same
//   sense as the attitude's angles; the attitude changes exactly as the gyro says;
// - sticks as in acro mode: yaw, pitch and roll command a rate, stick = commanded
//   rate / MAX_RATE_DPS in -1..1, same signs as the gyro; throttle 0..1 is the
//   commanded thrust over the most the motors give;
// - a 4S battery: 16.8 V full, sagging under current, draining with it;
// - four motor speeds in rpm (M1 rear right, M2 front right, M3 rear left, M4 front
//   left) that follow throttle and the stick mix, and stop when the quad crashes.
//
// The same seed and the same sequence of advance() steps give the same samples.

#include <array>
#include <cstdint>

#include "telemetry/packet.h"
#include "tools/sim/course.h"
#include "tools/sim/rotation.h"

namespace skyvane::sim {

// Small, portable random numbers (SplitMix64): the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform(double lo, double hi);  // in [lo, hi)

 private:
  std::uint64_t state_;
};

class FlightModel {
 public:
  static constexpr double MAX_RATE_DPS = 690.0;
  static constexpr double FULL_VOLTAGE = 16.8;
  static constexpr double MAX_RPM = 27500.0;
  static constexpr double GRAVITY = 9.81;

  enum class Phase { Grounded, Flying, Crashed, Down };

  explicit FlightModel(std::uint64_t seed);

  // The sample at the current simulation time.
  TelemetrySample sample() const;

  // Moves the flight on by `dt` seconds (in steps of at most 2 ms). When the game
  // resets the quad during this time, the flight stops at the reset: the next
  // sample is the new run's first, at time 0.
  void advance(double dt);

  Phase phase() const { return phase_; }
  int run() const { return run_; }  // 1 for the first run, +1 at every reset
  double time() const { return time_; }
  const Course& course() const { return course_; }

 private:
  void start_run();
  void step(double h);
  void fly(double h);
  void tumble(double h);
  void update_power(double h, bool armed);
  V3 wobble(double t) const;

  Course course_;
  Course::SpeedPlan plan_;
  Random random_;
  double ground_ = 0.0;  // height of the quad's centre when it stands on the ground
  int run_ = 0;
  Phase phase_ = Phase::Grounded;
  bool reset_pending_ = false;

  // The pilot's style for this flight (drawn from the seed).
  double top_speed_ = 30.0;
  std::array<double, 6> wobble_phase_{};

  // Times of this run's events, seconds of simulation time.
  double takeoff_at_ = 1.0;
  double crash_at_ = 40.0;
  double down_until_ = 0.0;

  // The quad.
  double time_ = 0.0;
  V3 position_, velocity_;
  Quat attitude_;
  V3 rate_;                  // body angular velocity, rad/s (X right, Y up, Z nose)
  V3 rate_cmd_;              // what the sticks ask for, rad/s
  V3 tumble_rate_;           // where a crash spins the body, rad/s
  double thrust_ = 0.0;      // m/s² along the body's top
  double thrust_cmd_ = 0.0;  // m/s² asked for

  // The pilot's "carrot": the point on the course the quad chases.
  double carrot_s_ = 0.0;

  double charge_ = 1.0;  // fraction
  double sag_ = 0.0;     // volts lost to the current
  std::array<double, 4> rpm_{};
  std::array<double, 4> input_{};  // throttle, yaw, pitch, roll
};

}  // namespace skyvane::sim
