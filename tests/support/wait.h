// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting on a condition instead of sleeping a fixed time.

#include <chrono>
#include <thread>

namespace skyvane::test {

// Polls `done` until it holds or `limit` passes; returns its last value. The limit is
// only a guard against a hang, far above what a passing run needs.
template <typename Pred>
bool wait_until(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return done();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace skyvane::test
