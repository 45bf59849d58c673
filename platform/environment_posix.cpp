// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"

namespace skyvane {
namespace {

// Reads environment variables and finds the home directory, falling back to the user database
// entry of the real user id.
std::optional<std::string> user_database_home() {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size, hence the fixed fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  // pw_dir points into buffer, which dies on return, so the text is copied out.
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::optional<std::string> home_directory() {
  auto home = environment_variable("HOME");
  // An empty HOME counts as unset here.
  if (!home || home->empty()) {
    home = user_database_home();
  }
  return home;
}

}  // namespace skyvane
