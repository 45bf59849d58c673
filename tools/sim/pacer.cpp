// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/pacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace skyvane::sim {

// Sleeps in slices until an offset on a sliding schedule is due, and works out the gaps between
// recorded times.
bool Pacer::wait_until(Seconds offset, const std::atomic<bool>& stop) {
  auto due = start_ + std::chrono::duration_cast<Clock::duration>(offset);
  auto now = Clock::now();
  if (now - due > MAX_LAG) {
    // Being 400 ms late moves later due times by 400 ms too; `first_` stays, so elapsed() still
    // counts real time.
    start_ += now - due;  // let the schedule slip rather than burst
    due = now;
  }
  while (!stop.load()) {
    now = Clock::now();
    if (now >= due) return true;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(due - now, std::chrono::milliseconds(50)));
  }
  return false;
}

double replay_gap(double previous_time, double time) {
  const double gap = time - previous_time;
  return std::isfinite(gap) && gap > 0.0 ? gap : 0.0;
}

}  // namespace skyvane::sim
