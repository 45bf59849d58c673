// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "platform/usable_cores.h"

namespace skyvane {

// Counts the set bits of the process's affinity mask: 0x0B gives 3.
unsigned usable_cores() noexcept {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // A zero mask, as for a process spanning processor groups, falls through to the machine's count.
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace skyvane
