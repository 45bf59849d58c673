// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/flight_model.h"

#include <algorithm>
#include <cmath>

namespace skyvane::sim {
namespace {

constexpr double STEP = 0.002;                             // longest integration step, s
constexpr double MAX_THRUST = 4.0 * FlightModel::GRAVITY;  // m/s² at full throttle
constexpr double DRAG = 0.012;                             // m/s² of drag per (m/s)²
constexpr double POSITION_GAIN = 6.0;       // 1/s²: how hard the pilot chases the carrot
constexpr double VELOCITY_GAIN = 5.0;       // 1/s
constexpr double MAX_COMMAND_ACCEL = 30.0;  // m/s²
constexpr double ATTITUDE_GAIN = 14.0;      // rate asked per radian of attitude error
constexpr double RATE_LAG = 0.03;           // s: the frame's response to a rate command
constexpr double THRUST_LAG = 0.02;         // s: motor spool-up
constexpr double MAX_RATE = FlightModel::MAX_RATE_DPS / DEG_PER_RAD;
constexpr double IDLE_RPM = 2200.0;
constexpr double CAPACITY_AS = 1500.0 * 3.6;  // a 1500 mAh pack, ampere-seconds
constexpr double PACK_RESISTANCE = 0.022;     // ohms
constexpr double HOVER_PLUS_AVIONICS_A = 1.0;
constexpr double FULL_THROTTLE_A = 110.0;

double smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// The share of a step's difference that a first-order lag with time constant tau
// closes in h seconds.
double follow(double h, double tau) { return 1.0 - std::exp(-h / tau); }

V3 clamp_each(V3 v, double limit) {
  return {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit),
          std::clamp(v.z, -limit, limit)};
}

V3 limit_length(V3 v, double limit) {
  const double n = norm(v);
  return n > limit ? (limit / n) * v : v;
}

// Motor mix of an X quad, props out: which way roll, pitch and yaw move each motor.
constexpr double MIX[4][3] = {
    {-1.0, +1.0, +1.0},  // M1 rear right
    {-1.0, -1.0, -1.0},  // M2 front right
    {+1.0, +1.0, -1.0},  // M3 rear left
    {+1.0, -1.0, +1.0},  // M4 front left
};

}  // namespace

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Random::uniform(double lo, double hi) {
  const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
  return lo + (hi - lo) * unit;
}

FlightModel::FlightModel(std::uint64_t seed) : random_(seed), ground_(course_.spawn().y) {
  top_speed_ = random_.uniform(27.0, 34.0);
  const double cornering = random_.uniform(22.0, 30.0);
  plan_ = course_.speed_plan(top_speed_, cornering, 14.0);
  for (double& phase : wobble_phase_) {
    phase = random_.uniform(0.0, 2.0 * PI);
  }
  start_run();
}

void FlightModel::start_run() {
  ++run_;
  phase_ = Phase::Grounded;
  reset_pending_ = false;
  time_ = 0.0;
  position_ = course_.spawn();
  velocity_ = {};
  attitude_ = look_attitude(UP, course_.direction(0.0));
  rate_ = rate_cmd_ = tumble_rate_ = {};
  thrust_ = thrust_cmd_ = 0.0;
  carrot_s_ = 0.0;
  charge_ = 1.0;
  sag_ = 0.0;
  rpm_.fill(IDLE_RPM);
  input_.fill(0.0);
  takeoff_at_ = random_.uniform(0.6, 1.8);
  crash_at_ = takeoff_at_ + random_.uniform(20.0, 70.0);
  down_until_ = 0.0;
}

void FlightModel::advance(double dt) {
  if (!(dt > 0.0)) {
    return;
  }
  const int steps = std::max(1, static_cast<int>(std::ceil(dt / STEP - 1e-9)));
  const double h = dt / steps;
  for (int i = 0; i < steps; ++i) {
    step(h);
    if (reset_pending_) {
      start_run();
      return;
    }
  }
}

void FlightModel::step(double h) {
  time_ += h;
  switch (phase_) {
    case Phase::Grounded:
      if (time_ >= takeoff_at_) {
        phase_ = Phase::Flying;
      }
      break;
    case Phase::Flying:
      fly(h);
      break;
    case Phase::Crashed:
    case Phase::Down:
      tumble(h);
      break;
  }
  update_power(h, phase_ == Phase::Grounded || phase_ == Phase::Flying);
}

V3 FlightModel::wobble(double t) const {
  const auto& p = wobble_phase_;
  const double w = 2.0 * PI;
  return {0.030 * std::sin(w * 0.55 * t + p[0]) + 0.015 * std::sin(w * 1.7 * t + p[1]),
          0.020 * std::sin(w * 0.40 * t + p[4]),
          0.035 * std::sin(w * 0.80 * t + p[2]) + 0.015 * std::sin(w * 2.3 * t + p[3])};
}

void FlightModel::fly(double h) {
  const double since = time_ - takeoff_at_;
  // The carrot runs along the course at the planned speed, starting gently; its
  // height rises from the ground to the course's in the first 1.5 s.
  const double ramp = smoothstep(since / 2.5);
  const double carrot_speed = plan_.at(carrot_s_) * ramp;
  carrot_s_ += carrot_speed * h;
  const double climb = smoothstep(since / 1.5);
  const double climb_rate = since < 1.5 ? 6.0 * (since / 1.5) * (1.0 - since / 1.5) / 1.5 : 0.0;
  const V3 on_course = course_.point(carrot_s_);
  const V3 dir = course_.direction(carrot_s_);
  const V3 carrot{on_course.x, ground_ + climb * (on_course.y - ground_), on_course.z};
  const V3 carrot_vel{dir.x * carrot_speed,
                      climb * dir.y * carrot_speed + climb_rate * (on_course.y - ground_),
                      dir.z * carrot_speed};
  V3 carrot_acc = carrot_speed * carrot_speed * course_.bend(carrot_s_);
  carrot_acc.y *= climb;

  const double speed = norm(velocity_);
  const V3 accel_cmd = limit_length(
      POSITION_GAIN * (carrot - position_) + VELOCITY_GAIN * (carrot_vel - velocity_) + carrot_acc,
      MAX_COMMAND_ACCEL);
  V3 force = accel_cmd + GRAVITY * UP + DRAG * speed * velocity_;
  // Height first: what the motors give beyond holding it goes to the sideways push.
  force.y = std::clamp(force.y, 2.0, 0.9 * MAX_THRUST);  // and never upside down
  const double sideways = std::sqrt(MAX_THRUST * MAX_THRUST - force.y * force.y);
  const double push = std::hypot(force.x, force.z);
  if (push > sideways) {
    force.x *= sideways / push;
    force.z *= sideways / push;
  }

  // Nose along the flight (before there is much of it, along the course), top along
  // the thrust the pilot wants, plus a hand that is never quite steady.
  const double course_weight = 4.0 * std::exp(-std::hypot(velocity_.x, velocity_.z) / 4.0);
  const V3 heading{velocity_.x + course_weight * dir.x, 0.0, velocity_.z + course_weight * dir.z};
  const Quat wanted =
      look_attitude(force, heading) * from_rotation_vector(smoothstep(since) * wobble(time_));
  rate_cmd_ = clamp_each(ATTITUDE_GAIN * to_rotation_vector(conj(attitude_) * wanted), MAX_RATE);
  rate_ += follow(h, RATE_LAG) * (rate_cmd_ - rate_);
  attitude_ = unit(attitude_ * from_rotation_vector(h * rate_));

  const V3 top = rotate(attitude_, UP);
  thrust_cmd_ = std::clamp(dot(force, top), 0.0, MAX_THRUST);
  thrust_ += follow(h, THRUST_LAG) * (thrust_cmd_ - thrust_);
  const V3 accel = thrust_ * top - GRAVITY * UP - DRAG * speed * velocity_;
  velocity_ += h * accel;
  position_ += h * velocity_;
  if (position_.y < ground_) {
    position_.y = ground_;
    velocity_.y = std::max(velocity_.y, 0.0);
  }

  input_ = {thrust_cmd_ / MAX_THRUST, rate_cmd_.y / MAX_RATE, rate_cmd_.x / MAX_RATE,
            rate_cmd_.z / MAX_RATE};

  if (time_ >= crash_at_ || charge_ <= 0.05) {
    // Clipped a gate: most of the speed is gone, the quad spins and the pilot's
    // hands come off the sticks; the motors stop.
    phase_ = Phase::Crashed;
    const V3 axis = normalized(
        V3{random_.uniform(-1, 1), random_.uniform(-1, 1), random_.uniform(-1, 1)} + 0.2 * RIGHT);
    tumble_rate_ = random_.uniform(9.0, 15.0) * axis;
    velocity_ = 0.35 * velocity_ +
                V3{random_.uniform(-3, 3), random_.uniform(0.5, 2.5), random_.uniform(-3, 3)};
    thrust_cmd_ = 0.0;
    rate_cmd_ = {};
    input_.fill(0.0);
  }
}

void FlightModel::tumble(double h) {
  if (phase_ == Phase::Crashed) {
    tumble_rate_ = std::exp(-h / 1.5) * tumble_rate_;
    rate_ += follow(h, 0.02) * (tumble_rate_ - rate_);
    thrust_ += follow(h, THRUST_LAG) * (0.0 - thrust_);
    const V3 accel =
        thrust_ * rotate(attitude_, UP) - GRAVITY * UP - DRAG * norm(velocity_) * velocity_;
    velocity_ += h * accel;
  } else {
    // On the ground: it rolls to a stop and slides out.
    rate_ = std::exp(-h / 0.08) * rate_;
    velocity_ = std::exp(-h / 0.15) * velocity_;
  }
  attitude_ = unit(attitude_ * from_rotation_vector(h * rate_));
  position_ += h * velocity_;
  if (position_.y <= ground_) {
    position_.y = ground_;
    velocity_.y = 0.0;
    if (phase_ == Phase::Crashed) {
      phase_ = Phase::Down;
      down_until_ = time_ + random_.uniform(1.2, 2.2);
    }
  }
  if (phase_ == Phase::Down && time_ >= down_until_) {
    reset_pending_ = true;
  }
}

void FlightModel::update_power(double h, bool armed) {
  const double throttle = armed ? thrust_ / MAX_THRUST : 0.0;
  const double current =
      armed ? HOVER_PLUS_AVIONICS_A + FULL_THROTTLE_A * std::pow(throttle, 1.5) : 0.3;
  charge_ = std::max(0.0, charge_ - current * h / CAPACITY_AS);
  sag_ += follow(h, 0.08) * (current * PACK_RESISTANCE - sag_);
  for (std::size_t m = 0; m < rpm_.size(); ++m) {
    double target = 0.0;
    if (armed) {
      const double mix =
          0.06 * (MIX[m][0] * input_[3] + MIX[m][1] * input_[2] + MIX[m][2] * input_[1]);
      target = IDLE_RPM + (MAX_RPM - IDLE_RPM) * std::clamp(throttle + mix, 0.0, 1.0);
    }
    rpm_[m] += follow(h, armed ? 0.03 : 0.25) * (target - rpm_[m]);
  }
}

TelemetrySample FlightModel::sample() const {
  TelemetrySample s;
  s.time = time_;
  s.position = to_vec3(position_);
  s.attitude = to_vec4(attitude_);
  s.velocity = to_vec3(velocity_);
  s.gyro = {rate_.z * DEG_PER_RAD, rate_.x * DEG_PER_RAD, rate_.y * DEG_PER_RAD};
  s.input = {input_[0], input_[1], input_[2], input_[3]};
  s.battery_voltage = 4.0 * (3.45 + 0.75 * charge_) - sag_;
  s.charge_percent = charge_;
  s.n_motors = 4;
  s.motor_rpm = {rpm_[0], rpm_[1], rpm_[2], rpm_[3]};
  return s;
}

}  // namespace skyvane::sim
