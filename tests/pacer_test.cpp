// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "tools/sim/progress_line.h"

namespace skyvane::sim {
namespace {

using Clock = Pacer::Clock;
using namespace std::chrono_literals;

// Each wait is given as an offset from `start`, not from the wait before it, so the loop asks for
// 2 ms, 4 ms and so on up to 40 ms. Only the lower bound is checked, because a busy machine may
// wake the thread late.
TEST(Pacer, NeverSendsEarly) {
  const auto start = Clock::now();
  Pacer pacer(start);
  std::atomic<bool> stop{false};
  for (int i = 1; i <= 20; ++i) {
    const auto offset = Pacer::Seconds(0.002 * i);
    ASSERT_TRUE(pacer.wait_until(offset, stop));
    EXPECT_GE(Clock::now() - start, offset);
  }
}

TEST(Pacer, FarBehindTheScheduleMovesOnInsteadOfBursting) {
  // Offset 0 is then already 2 s overdue. A pacer that held to the old schedule would find the
  // 0.05 s offset 1.95 s overdue too and return at once, failing the last check.
  const auto start = Clock::now() - 2s;  // as if the process had been stopped for 2 s
  Pacer pacer(start);
  std::atomic<bool> stop{false};
  ASSERT_TRUE(pacer.wait_until(Pacer::Seconds(0.0), stop));
  // The next datagram, 50 ms later on the schedule, waits its 50 ms from now.
  const auto before = Clock::now();
  ASSERT_TRUE(pacer.wait_until(Pacer::Seconds(0.05), stop));
  // The bound is 1 ms short of 50 because `before` is read only after the first wait has returned,
  // when a little of the gap may already be gone.
  EXPECT_GE(Clock::now() - before, 49ms);
}

TEST(Pacer, StopEndsAWaitAtOnce) {
  Pacer pacer;
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stop.store(true);
  });
  const auto before = Clock::now();
  // This must stay an EXPECT: a fatal ASSERT would leave the test before the join, and destroying
  // a joinable std::thread ends the whole program.
  EXPECT_FALSE(pacer.wait_until(Pacer::Seconds(3600.0), stop));
  stopper.join();
  EXPECT_LT(Clock::now() - before, 5s);
}

TEST(Pacer, ReplayGapsFollowSimTimeForwardOnly) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double INF = std::numeric_limits<double>::infinity();
  struct Case {
    double previous, time, gap;
  } cases[] = {{1.0, 1.01, 0.01}, {1.0, 1.0, 0.0},      {5.0, 0.0, 0.0} /* reset */,
               {NaN, 1.0, 0.0},   {1.0, NaN, 0.0},      {1.0, INF, 0.0},
               {-INF, 1.0, 0.0},  {0.0, 3600.0, 3600.0}};
  for (const Case& c : cases) {
    // The tolerance is needed because 1.01 - 1.0 is not exactly 0.01 in binary.
    EXPECT_NEAR(replay_gap(c.previous, c.time), c.gap, 1e-12) << c.previous << " " << c.time;
  }
}

TEST(ProgressLine, SaysWhatIsSentHowFastAndWhere) {
  EXPECT_EQ(progress_text({1234, 12.34, 2, 4.567, 0, 0}),
            "1234 datagrams, 100.0/s, 12.3 s, run 2, sim time 4.57 s");
  // With a row total of 5000 the text gives the share, 1234 / 5000 = 24.68 %, rounded to 24.7, and
  // leaves out run and sim time.
  EXPECT_EQ(progress_text({1234, 12.34, 0, 0.0, 5000, 1235}),
            "row 1234 of 5000 (line 1235, 24.7%), 100.0/s, 12.3 s");
  // No time has passed here, so the rate must come out as 0.0 and not as the result of 0 / 0.
  EXPECT_EQ(progress_text({0, 0.0, 1, 0.0, 0, 0}),
            "0 datagrams, 0.0/s, 0.0 s, run 1, sim time 0.00 s");
}

}  // namespace
}  // namespace skyvane::sim
