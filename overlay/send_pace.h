// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the overlay may send its next message: at most 60 a second, and at once when
// the last one went out long enough ago.

#include <chrono>
#include <optional>

namespace skyvane {

// Used by the overlay's thread only.
class SendPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int MESSAGES_PER_SECOND = 60;
  // Rounded up, so that 60 messages never fit in less than a second.
  static constexpr Clock::duration INTERVAL =
      std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(1.0 / MESSAGES_PER_SECOND));

  // The earliest time the next message may go out: `now` itself when the last one went
  // out at least INTERVAL before, or when none went out yet.
  Clock::time_point next_send(Clock::time_point now) const {
    if (!last_ || now - *last_ >= INTERVAL) return now;
    return *last_ + INTERVAL;
  }

  void sent(Clock::time_point at) { last_ = at; }

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace skyvane
