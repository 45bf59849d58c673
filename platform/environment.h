// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's environment as UTF-8 text on every system.

#include <optional>
#include <string>

namespace skyvane {

// The variable's value (possibly empty), or none when it is not set.
std::optional<std::string> environment_variable(const char* name);

// The user's home directory as the system reports it: HOME, else the user database
// (POSIX); USERPROFILE, else HOMEDRIVE and HOMEPATH (Windows). None when it cannot tell.
std::optional<std::string> home_directory();

}  // namespace skyvane
