// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where this user's Skyvane keeps what it can make again (a library's index when the
// library's own folder cannot be written).

#include <optional>
#include <string>

namespace skyvane {

// $XDG_CACHE_HOME/skyvane when that is an absolute path, else ~/.cache/skyvane (POSIX);
// %LOCALAPPDATA%\Skyvane (Windows). UTF-8; not created here. None when it cannot tell.
std::optional<std::string> user_cache_folder();

}  // namespace skyvane
