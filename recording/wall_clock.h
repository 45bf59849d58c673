// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wall clock the recorder reads: when a row may be written, and its Timestamp.

#include <chrono>
#include <functional>

namespace skyvane {

// A wall-clock reading, in whole nanoseconds since the Unix epoch. Kept as an integer
// count so that the rate check and the Timestamp cell are exact: a row exactly one
// interval minus 1 ms after the last one passes, and a millisecond is never rounded up.
using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// Where readings come from. The program reads the system clock; tests hand in their own.
using WallClock = std::function<WallTime()>;

// The system's wall clock (it follows the user's clock changes, back and forward).
inline WallTime system_wall_clock() noexcept {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

}  // namespace skyvane
