// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamelink/host_system.h"

#include <mutex>

#include "platform/environment.h"

namespace skyvane {
namespace {

// Describes the system the program runs on, with an override placed in front of it. The identifier
// is fixed when the program is built, while the home directory and USERPROFILE are read anew at
// each call. host_system returns a copy of the override if one is set, and otherwise asks
// running_host_system.
const char* platform_identifier() {
#if defined(_WIN32)
  return "win32";
#elif defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#elif defined(__NetBSD__)
  return "netbsd";
#elif defined(__sun)
  return "sunos5";
#elif defined(_AIX)
  return "aix";
#elif defined(__CYGWIN__)
  return "cygwin";
#else
  return "unknown";
#endif
}

std::mutex override_lock;
std::optional<HostSystem> override_host;

}  // namespace

HostSystem running_host_system() {
  HostSystem host;
  host.platform = platform_identifier();
  host.home = home_directory();
  host.userprofile = environment_variable("USERPROFILE");
  return host;
}

HostSystem host_system() {
  {
    const std::lock_guard lock(override_lock);
    if (override_host) {
      return *override_host;
    }
  }
  return running_host_system();
}

ScopedHostSystem::ScopedHostSystem(HostSystem host) {
  const std::lock_guard lock(override_lock);
  // A moved-from optional still counts as set, so the next line must overwrite it under the same
  // lock.
  before_ = std::move(override_host);
  override_host = std::move(host);
}

// Nested overrides have to end in reverse order, or an outer one's host would be lost.
ScopedHostSystem::~ScopedHostSystem() {
  const std::lock_guard lock(override_lock);
  override_host = std::move(before_);
}

}  // namespace skyvane
