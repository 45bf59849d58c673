// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/usable_cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace skyvane {

unsigned usable_cores() noexcept {
#if defined(__linux__)
  // A fixed set covers 1024 CPUs, more than a desktop has; with more the call fails and
  // the machine's count stands.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace skyvane
