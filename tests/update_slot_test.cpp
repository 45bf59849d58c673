// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/update_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace skyvane {
namespace {

TelemetryUpdate numbered(double n) {
  TelemetryUpdate u;
  u.telemetry.time = n;
  u.distance = n;
  u.speed_mps = n;
  return u;
}

TEST(UpdateSlot, EmptyUntilPutAndEmptyAfterTake) {
  UpdateSlot slot;
  EXPECT_FALSE(slot.take().has_value());
  slot.put(numbered(1));
  const auto u = slot.take();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->telemetry.time, 1.0);
  EXPECT_FALSE(slot.take().has_value());
}

TEST(UpdateSlot, PutReplacesAnUntakenUpdate) {
  UpdateSlot slot;
  slot.put(numbered(1));
  slot.put(numbered(2));
  slot.put(numbered(3));
  EXPECT_EQ(slot.take()->telemetry.time, 3.0);
  EXPECT_FALSE(slot.take().has_value());
}

TEST(UpdateSlot, DiscardEmpties) {
  UpdateSlot slot;
  slot.put(numbered(1));
  slot.discard();
  EXPECT_FALSE(slot.take().has_value());
}

// A producer floods while the consumer takes: every update taken is whole (its
// fields agree) and never older than one taken before it.
TEST(UpdateSlot, ConcurrentTakesAreWholeAndInOrder) {
  UpdateSlot slot;
  constexpr int N = 200000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 1; i <= N; ++i) {
      slot.put(numbered(i));
    }
    done = true;
  });
  double last = 0;
  int taken = 0;
  while (!done || taken == 0) {
    if (const auto u = slot.take()) {
      ASSERT_EQ(u->telemetry.time, u->distance);
      ASSERT_EQ(u->telemetry.time, u->speed_mps);
      ASSERT_GT(u->telemetry.time, last);
      last = u->telemetry.time;
      ++taken;
    }
  }
  producer.join();
  if (const auto u = slot.take()) {
    last = u->telemetry.time;
  }
  EXPECT_EQ(last, N);  // the newest is never lost
}

}  // namespace
}  // namespace skyvane
