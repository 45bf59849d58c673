// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/flight_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace skyvane {
namespace {

// Sets only the time and position; a test that needs a velocity sets it on the returned sample.
TelemetrySample at(double time, Vec3 position) {
  TelemetrySample s;
  s.time = time;
  s.position = position;
  return s;
}

TEST(FlightTracker, FirstSampleIsTheStartPoint) {
  FlightTracker tracker;
  const auto u = tracker.track(at(3.0, {1, 2, 3}));
  EXPECT_EQ(u.start_pos, (Vec3{1, 2, 3}));
  // The first sample is measured from itself, so its distance is zero.
  EXPECT_EQ(u.distance, 0.0);
  EXPECT_EQ(tracker.prev_time(), 3.0);
}

// Each row: the times fed in turn, and after which ones a new start point is taken.
struct TimeCase {
  const char* name;
  std::vector<double> times;
  // new_start[i] belongs to times[i], so both lists need the same length.
  std::vector<bool> new_start;
};

TEST(FlightTracker, StartPointFollowsTimeGoingBackwards) {
  const double nan = std::nan("");
  // The rule is a strict "less than" against the time just before. In 5, NaN, 1, 0.5 the NaN
  // becomes the previous time, so 1 is compared with it and takes no new start, while 0.5 is below
  // 1 and does.
  const TimeCase cases[] = {
      {"5, 6, 2: again at the third", {5, 6, 2}, {true, false, true}},
      {"equal times take none", {6, 6}, {true, false}},
      {"NaN takes none, nor does the next", {5, nan, 1, 0.5}, {true, false, false, true}},
      {"NaN first is a start", {nan, 1}, {true, false}},
      {"0 after -1 reset value", {0, 0}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tracker for each case, so no start point or time carries over from the last one.
    FlightTracker tracker;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      // Each sample sits at a different place, so a new start point is visible.
      const Vec3 position{static_cast<double>(i + 1), 0, 0};
      const auto u = tracker.track(at(c.times[i], position));
      // The sample's own position equals the start point only if this very call took it, since no
      // two samples of a case share a place.
      EXPECT_EQ(u.start_pos == position, c.new_start[i]) << "sample " << i;
    }
  }
}

TEST(FlightTracker, SpeedAndDistance) {
  FlightTracker tracker;
  (void)tracker.track(at(0, {0, 0, 0}));
  TelemetrySample s = at(1, {3, 4, 12});
  s.velocity = {3, 4, 0};
  const auto u = tracker.track(s);
  // Speed is the length of the velocity, sqrt(9 + 16) = 5, and 5 times 3.6 is 18 km/h. Distance
  // uses all three axes from the start: sqrt(9 + 16 + 144) = 13.
  EXPECT_EQ(u.speed_mps, 5.0);
  EXPECT_EQ(u.speed_kmh, 18.0);
  EXPECT_EQ(u.distance, 13.0);
  EXPECT_EQ(u.telemetry.time, 1.0);
}

TEST(FlightTracker, InfinitePositionGivesANonFiniteDistance) {
  FlightTracker tracker;
  (void)tracker.track(at(0, {INFINITY, 0, 0}));
  const auto u = tracker.track(at(1, {INFINITY, 0, 0}));
  EXPECT_TRUE(std::isnan(u.distance));  // inf - inf
}

TEST(FlightTracker, ResetForgetsTheStartPoint) {
  FlightTracker tracker;
  (void)tracker.track(at(10, {1, 1, 1}));
  // The next time, 20, is later than 10 and would not take a new start by itself, so the start at
  // (5,5,5) can come only from the reset.
  tracker.reset();
  EXPECT_FALSE(tracker.start_pos().has_value());
  // With no previous sample the time reads -1.0.
  EXPECT_EQ(tracker.prev_time(), -1.0);
  const auto u = tracker.track(at(20, {5, 5, 5}));
  EXPECT_EQ(u.start_pos, (Vec3{5, 5, 5}));
}

}  // namespace
}  // namespace skyvane

namespace skyvane {
namespace {

TEST(StartsNewFlight, TheRuleEveryProgramSplitsBy) {
  const double NaN = std::nan("");
  struct Case {
    std::optional<double> prev;
    double time;
    bool starts;
  } cases[] = {
      {std::nullopt, 5.0, true}, {std::nullopt, NaN, true}, {1.0, 0.5, true},
      {1.0, -1.0, true},         {1.0, 1.0, false},         {1.0, 2.0, false},
      {1.0, NaN, false},         {NaN, 0.0, false},         {-0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts_new_flight(c.prev, c.time), c.starts)
        << (c.prev ? std::to_string(*c.prev) : "none") << " -> " << c.time;
  }
}

}  // namespace
}  // namespace skyvane
