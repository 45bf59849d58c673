// SPDX-License-Identifier: GPL-3.0-or-later
#include <pthread.h>

#include "platform/thread_name.h"

namespace skyvane {

// Names the calling thread; Apple's call takes no thread argument because it acts on the current
// thread only.
void name_this_thread(const char* name) noexcept {
#if defined(__APPLE__)
  pthread_setname_np(name);
#elif defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__)
  pthread_setname_np(pthread_self(), name);
#else
  (void)name;
#endif
}

}  // namespace skyvane
