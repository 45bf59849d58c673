// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game's data directory depends on: the kind of system, the user's home
// directory and, on Windows, USERPROFILE.
//
// The program reads the running system's own. Tests put another in force for the
// span of a ScopedHostSystem, so every platform's directory can be checked here.
// Threading: read and overridden on the GUI thread (tests: the test's thread);
// a mutex guards the override all the same.

#include <optional>
#include <string>

namespace skyvane {

struct HostSystem {
  // "win32", "linux", "darwin", or another system's identifier.
  std::string platform;
  // None when the system cannot tell it.
  std::optional<std::string> home;
  // The USERPROFILE environment variable; none when it is not set.
  std::optional<std::string> userprofile;
};

// The running system: platform from the build target, the home directory as the
// system reports it, USERPROFILE from the environment.
HostSystem running_host_system();

// The system in force: a ScopedHostSystem's if one lives, else the running one.
HostSystem host_system();

// Puts `host` in force until destroyed; the one before comes back then.
class ScopedHostSystem {
 public:
  explicit ScopedHostSystem(HostSystem host);
  ~ScopedHostSystem();
  ScopedHostSystem(const ScopedHostSystem&) = delete;
  ScopedHostSystem& operator=(const ScopedHostSystem&) = delete;

 private:
  std::optional<HostSystem> before_;
};

}  // namespace skyvane
