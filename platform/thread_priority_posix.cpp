// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace skyvane {

void lower_this_thread_priority() noexcept {
#if defined(__linux__)
  // Linux keeps a nice value per thread: this one, not the whole process.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
}

}  // namespace skyvane
