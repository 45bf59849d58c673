#include "gamelink/host_system.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace skyvane {
namespace {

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

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::optional<std::string> user_database_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

std::mutex override_lock;
std::optional<HostSystem> override_host;

}  // namespace

HostSystem running_host_system() {
  HostSystem host;
  host.platform = platform_identifier();
  host.home = env("HOME");
  if (!host.home || host.home->empty()) {
    host.home = user_database_home();
  }
  host.userprofile = env("USERPROFILE");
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
  before_ = std::move(override_host);
  override_host = std::move(host);
}

ScopedHostSystem::~ScopedHostSystem() {
  const std::lock_guard lock(override_lock);
  override_host = std::move(before_);
}

}  // namespace skyvane
