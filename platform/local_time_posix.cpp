// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local_time.h"

#include <time.h>

namespace skyvane {

// Has localtime_r fill a local structure, so no static buffer is shared between threads.
std::tm local_calendar(std::time_t t) noexcept {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace skyvane
