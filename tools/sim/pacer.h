// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps datagrams on their schedule.

#include <atomic>
#include <chrono>

namespace skyvane::sim {

// Waits for points in time given as offsets from a start. The offsets count from
// the schedule's start, so waiting never adds up errors; when the sender has fallen
// far behind (a busy machine, a suspended process), the schedule moves on instead
// of catching up with a burst.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;

  static constexpr std::chrono::milliseconds MAX_LAG{250};

  explicit Pacer(Clock::time_point start = Clock::now()) : start_(start) {}

  // Waits until `offset` after the start, or until `stop` is set: false then. Wakes
  // at least every 50 ms to look at `stop`.
  bool wait_until(Seconds offset, const std::atomic<bool>& stop);

  // Seconds since the start (real time, not the schedule).
  double elapsed() const { return Seconds(Clock::now() - first_).count(); }

 private:
  Clock::time_point start_;
  Clock::time_point first_ = start_;
};

// The simulated seconds between two recorded SimTime values that a replay waits:
// the difference when time moves on, nothing when it stands still, goes back (a
// reset) or is not a number.
double replay_gap(double previous_time, double time);

}  // namespace skyvane::sim
