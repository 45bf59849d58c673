// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/thread_priority.h"

namespace skyvane {

// Acts through the calling thread's pseudo-handle, which needs no closing, and ignores a refusal.
void lower_this_thread_priority() noexcept {
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace skyvane
