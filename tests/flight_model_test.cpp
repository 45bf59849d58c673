// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/flight_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "tools/sim/rotation.h"

namespace skyvane::sim {
namespace {

// Step in seconds given to advance() and the time base for the rates worked out below. Changing it
// also changes how many samples ten minutes hold, and so the meaning of minimum counts such as the
// 20000 fast samples.
constexpr double DT = 0.01;  // the default rate of 100 datagrams a second

// What a listener gets from the simulator: each sample through the 97-byte datagram.
TelemetrySample on_the_wire(const TelemetrySample& s) {
  // Going through the datagram means the tests judge the values after any rounding it does, which
  // is why several of them allow small tolerances.
  const PacketBytes bytes = encode_packet(s);
  const ParseResult parsed = parse_packet(bytes);
  // EXPECT, as the ASSERT macros cannot be used in a function that returns a value. If the parse
  // fails, std::get throws, so no made-up sample gets into a test.
  EXPECT_TRUE(std::holds_alternative<TelemetrySample>(parsed));
  return std::get<TelemetrySample>(parsed);
}

// The two vectors run in parallel: phases[i] is the model's phase at the moment samples[i] was
// taken.
struct Recorded {
  std::vector<TelemetrySample> samples;
  std::vector<FlightModel::Phase> phases;
};

// Samples before it advances, so the first entry is the untouched starting state. 600 seconds give
// 60000 entries.
Recorded fly(std::uint64_t seed, double seconds) {
  FlightModel model(seed);
  Recorded r;
  const auto n = static_cast<std::size_t>(seconds / DT);
  for (std::size_t i = 0; i < n; ++i) {
    r.samples.push_back(on_the_wire(model.sample()));
    r.phases.push_back(model.phase());
    model.advance(DT);
  }
  return r;
}

// Ten minutes of three flights, shared by the tests that only look at them.
const std::vector<Recorded>& flights() {
  // Built on the first call and kept, so later tests in the same process reuse it. It is const, so
  // no test can alter what another sees.
  static const std::vector<Recorded> all = {fly(1, 600), fly(2, 600), fly(77, 600)};
  return all;
}

double length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Time rises within a run, so a step back marks a new one. Tests that compare neighbouring samples
// must leave such a pair out.
bool is_reset(const TelemetrySample& before, const TelemetrySample& after) {
  return after.time < before.time;
}

// Body angular velocity (X right, Y up, Z nose), rad/s, from the gyro's
// (roll, pitch, yaw) in degrees per second.
V3 body_rate(const TelemetrySample& s) {
  // Pitch turns about X, yaw about Y and roll about Z, hence the order 1, 2, 0. A gyro of (0, 0,
  // 180) becomes (0, pi, 0).
  return (1.0 / DEG_PER_RAD) * V3{s.gyro[1], s.gyro[2], s.gyro[0]};
}

// Correlation from -1 to 1. Both vectors must be of the same length; empty or constant data gives
// NaN, which fails either comparison made with it.
double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n;
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

TEST(FlightModel, SameSeedSameDatagramsOtherSeedOtherFlight) {
  FlightModel a(5), b(5), c(6);
  bool differs = false;
  for (int i = 0; i < 3000; ++i) {
    // Model a is sampled again on the next line until a difference turns up, so the test relies on
    // sample() leaving the flight as it is.
    ASSERT_EQ(encode_packet(a.sample()), encode_packet(b.sample())) << "step " << i;
    differs = differs || encode_packet(a.sample()) != encode_packet(c.sample());
    a.advance(DT);
    b.advance(DT);
    c.advance(DT);
  }
  EXPECT_TRUE(differs);
}

TEST(FlightModel, ValuesStayInTheirRanges) {
  for (const Recorded& f : flights()) {
    for (const TelemetrySample& s : f.samples) {
      const Vec4& q = s.attitude;
      EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]), 1.0, 1e-6);
      EXPECT_GE(s.input[0], 0.0);
      EXPECT_LE(s.input[0], 1.0);
      for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_GE(s.input[i], -1.0);
        EXPECT_LE(s.input[i], 1.0);
      }
      EXPECT_GE(s.charge_percent, 0.0);
      EXPECT_LE(s.charge_percent, 1.0);
      EXPECT_GT(s.battery_voltage, 10.0);
      // The voltage may have been rounded up in becoming a float, so the limit is rounded the same
      // way before comparing.
      EXPECT_LE(s.battery_voltage, static_cast<float>(FlightModel::FULL_VOLTAGE));
      for (double rpm : s.motor_rpm) {
        EXPECT_GE(rpm, 0.0);
        EXPECT_LE(rpm, FlightModel::MAX_RPM);
      }
      EXPECT_EQ(s.n_motors, 4);
      EXPECT_GE(s.time, 0.0);
      // The first sample's height stands for the ground.
      EXPECT_GE(s.position[1], f.samples.front().position[1] - 1e-6) << "below the ground";
      EXPECT_LT(length(s.velocity), 45.0);
      for (double g : s.gyro) EXPECT_LT(std::abs(g), 1500.0);
      // Stops after the first bad sample, with all its failed checks reported, instead of
      // repeating them for thousands more.
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(FlightModel, ItRacesLapsWithClimbsAndCrashesNowAndThen) {
  for (const Recorded& f : flights()) {
    double top_speed = 0.0, low = 1e9, high = -1e9;
    int resets = 0;
    for (std::size_t i = 0; i < f.samples.size(); ++i) {
      const TelemetrySample& s = f.samples[i];
      top_speed = std::max(top_speed, length(s.velocity));
      // The first ten seconds of each run are left out, so the start from the spawn point does not
      // count towards the lowest height. If no sample qualified, high - low would be hugely
      // negative and fail below.
      if (f.phases[i] == FlightModel::Phase::Flying && s.time > 10.0) {
        low = std::min(low, s.position[1]);
        high = std::max(high, s.position[1]);
      }
      resets += i > 0 && is_reset(f.samples[i - 1], s);
    }
    EXPECT_GT(top_speed * 3.6, 100.0) << "racing speed, km/h";
    EXPECT_GT(high - low, 8.0) << "climbs and dives";
    EXPECT_GE(low, 1.5) << "no skimming the ground in the laps";
    // Between 4 and 30 resets in 600 seconds is one every 20 to 150 seconds on average.
    EXPECT_GE(resets, 4) << "crashes in ten minutes";
    EXPECT_LE(resets, 30);
  }
}

TEST(FlightModel, TimeRunsOnAndAResetStartsAgainFromZeroAtTheSpawnPoint) {
  for (const Recorded& f : flights()) {
    const TelemetrySample& first = f.samples.front();
    EXPECT_EQ(first.time, 0.0);
    for (std::size_t i = 1; i < f.samples.size(); ++i) {
      const TelemetrySample& a = f.samples[i - 1];
      const TelemetrySample& b = f.samples[i];
      if (is_reset(a, b)) {
        // Exact, without a tolerance: the first sample of a new run carries no remainder of the
        // step that caused the reset.
        EXPECT_EQ(b.time, 0.0);
        EXPECT_EQ(b.position, first.position);
        EXPECT_EQ(length(b.velocity), 0.0);
        EXPECT_EQ(b.charge_percent, 1.0);
        EXPECT_NE(f.phases[i - 1], FlightModel::Phase::Flying) << "a reset follows a crash";
      } else {
        EXPECT_NEAR(b.time - a.time, DT, 1e-5) << "at " << a.time;
      }
    }
  }
}

TEST(FlightModel, PositionMovesAsTheVelocitySays) {
  for (const Recorded& f : flights()) {
    for (std::size_t i = 1; i < f.samples.size(); ++i) {
      const TelemetrySample& a = f.samples[i - 1];
      const TelemetrySample& b = f.samples[i];
      // The jump back to the spawn point is no movement the velocity could explain.
      if (is_reset(a, b)) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        const double moved = b.position[k] - a.position[k];
        // Mean velocity times the step: 10 and then 12 m/s should move it 0.11 m, with a slack of
        // 0.013 m.
        const double expected = 0.5 * (a.velocity[k] + b.velocity[k]) * DT;
        // A crash or touching the ground changes the velocity within the step, at any
        // moment of it: up to half the change over the step, and what the acceleration
        // before the change adds.
        const double slack = 0.5 * std::abs(b.velocity[k] - a.velocity[k]) * DT + 3e-3;
        ASSERT_NEAR(moved, expected, slack) << "axis " << k << " at " << a.time;
      }
    }
  }
}

TEST(FlightModel, GyroMatchesTheChangeOfAttitude) {
  for (const Recorded& f : flights()) {
    double worst = 0.0;
    for (std::size_t i = 1; i < f.samples.size(); ++i) {
      const TelemetrySample& a = f.samples[i - 1];
      const TelemetrySample& b = f.samples[i];
      if (is_reset(a, b)) continue;
      // The turn from one attitude to the next, in the body's axes, per second.
      const V3 turned =
          (1.0 / DT) * to_rotation_vector(conj(to_quat(a.attitude)) * to_quat(b.attitude));
      // The gyro gives the rate at an instant while the turn covers the whole step, so the rates
      // at both ends are averaged.
      const V3 mean_rate = 0.5 * (body_rate(a) + body_rate(b));
      const double error = norm(turned - mean_rate) * DEG_PER_RAD;
      // For 100 and then 140 deg/s about one axis the mean is 120, and the allowance 2 + 6 + 20 =
      // 28 deg/s.
      const double allowed = 2.0 + 0.05 * norm(mean_rate) * DEG_PER_RAD +
                             0.5 * norm(body_rate(b) - body_rate(a)) * DEG_PER_RAD;
      ASSERT_LE(error, allowed) << "deg/s at " << a.time;
      worst = std::max(worst, error);
    }
    RecordProperty("worst_gyro_error_dps", std::to_string(worst));
  }
}

TEST(FlightModel, AttitudeFollowsTheFlightItsTurnsAndChangesOfSpeed) {
  for (const Recorded& f : flights()) {
    std::size_t fast = 0, no_slip = 0, turning = 0, banked = 0, speeding = 0, leaning_forward = 0,
                braking = 0, leaning_back = 0;
    double worst_slip = 0.0;
    // Starts at 1 and ends one early, as the acceleration needs a neighbour on each side.
    for (std::size_t i = 1; i + 1 < f.samples.size(); ++i) {
      const TelemetrySample& s = f.samples[i];
      // Only a reset after this sample is checked here. The first sample after a reset has zero
      // velocity, so the speed limit below drops it before a difference could reach back into the
      // previous run.
      if (f.phases[i] != FlightModel::Phase::Flying || is_reset(s, f.samples[i + 1])) continue;
      const Quat q = to_quat(s.attitude);
      const V3 v = to_v3(s.velocity);
      if (norm(v) < 10.0) continue;
      ++fast;
      const V3 along = normalized(v);
      // The flight lies in the quad's plane of symmetry (nose and top): its right side
      // stays square to it, in straight flight and in banked turns alike.
      const double slip = std::asin(std::abs(dot(rotate(q, RIGHT), along))) * DEG_PER_RAD;
      // A dot product of 0.17 is a slip of about 10 degrees.
      no_slip += slip < 10.0;
      worst_slip = std::max(worst_slip, slip);

      const V3 accel =
          (0.5 / DT) * (to_v3(f.samples[i + 1].velocity) - to_v3(f.samples[i - 1].velocity));
      // Splits the acceleration into the part along the flight and the rest. Dropping the vertical
      // from the rest keeps pull-ups and dives from counting as turns.
      const double ahead = dot(accel, along);
      const V3 side = accel - ahead * along;
      const V3 side_flat{side.x, 0.0, side.z};
      if (norm(side_flat) > 8.0) {
        // A turn: the top of the quad leans towards its inside.
        ++turning;
        // 0.2 is a lean of about 11.5 degrees towards the inside.
        banked += dot(rotate(q, UP), normalized(side_flat)) > 0.2;
      }
      // Speeding up, the top leans into the flight; braking, against it.
      if (ahead > 5.0) {
        ++speeding;
        leaning_forward += dot(rotate(q, UP), along) > 0.0;
      } else if (ahead < -8.0) {
        ++braking;
        leaning_back += dot(rotate(q, UP), along) < 0.0;
      }
    }
    // These minimums keep the shares below from resting on a handful of samples, or dividing by
    // zero.
    ASSERT_GT(fast, 20000U);
    ASSERT_GT(turning, 1000U);
    ASSERT_GT(speeding, 200U);
    ASSERT_GT(braking, 200U);
    EXPECT_GT(static_cast<double>(no_slip) / fast, 0.95);
    EXPECT_LT(worst_slip, 25.0);
    EXPECT_GT(static_cast<double>(banked) / turning, 0.97);
    EXPECT_GT(static_cast<double>(leaning_forward) / speeding, 0.95);
    EXPECT_GT(static_cast<double>(leaning_back) / braking, 0.9);
  }
}

TEST(FlightModel, MotorsFollowThrottleAndTheBatterySagsAndDrains) {
  for (const Recorded& f : flights()) {
    std::vector<double> throttle, rpm, voltage;
    for (std::size_t i = 0; i < f.samples.size(); ++i) {
      const TelemetrySample& s = f.samples[i];
      if (i > 0 && is_reset(f.samples[i - 1], s)) {
        // A reset refills the battery, so the charge may rise only there; elsewhere it must hold
        // or fall.
        EXPECT_LT(f.samples[i - 1].charge_percent, 0.97) << "a run uses the battery";
      } else if (i > 0) {
        EXPECT_LE(s.charge_percent, f.samples[i - 1].charge_percent);
      }
      if (f.phases[i] != FlightModel::Phase::Flying || s.time < 5.0) continue;
      throttle.push_back(s.input[0]);
      // The mean of the four evens out differences between motors.
      rpm.push_back((s.motor_rpm[0] + s.motor_rpm[1] + s.motor_rpm[2] + s.motor_rpm[3]) / 4);
      voltage.push_back(s.battery_voltage);
    }
    EXPECT_GT(pearson(throttle, rpm), 0.9);
    // A looser bound than for the motors, since the voltage also falls as the battery drains,
    // whatever the throttle does.
    EXPECT_LT(pearson(throttle, voltage), -0.3);
  }
  // After a crash the motors stop.
  const Recorded& f = flights().front();
  for (std::size_t i = 1; i < f.samples.size(); ++i) {
    if (is_reset(f.samples[i - 1], f.samples[i])) {
      // The last sample before the reset is the one where the motors have had longest to run down.
      EXPECT_LT(f.samples[i - 1].motor_rpm[0], 100.0);
    }
  }
}

TEST(FlightModel, AnyRateGivesTheSameFlightRoughly) {
  // A slower or faster stream samples the same flight: the course and the crash
  // times depend on the seed, not on the rate.
  FlightModel at_100(9), at_250(9);
  // Both loops cover ten seconds: 1000 steps of 0.01 and 2500 of 0.004.
  for (int i = 0; i < 1000; ++i) at_100.advance(0.01);
  for (int i = 0; i < 2500; ++i) at_250.advance(0.004);
  const TelemetrySample a = at_100.sample(), b = at_250.sample();
  // These samples skip the datagram, so only the rounding of the summed steps separates the times.
  // The positions may differ by 5 cm on each axis, as the step size affects the integration.
  EXPECT_NEAR(a.time, b.time, 1e-9);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.position[k], b.position[k], 0.05);
}

}  // namespace
}  // namespace skyvane::sim
