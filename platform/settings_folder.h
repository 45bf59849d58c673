// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where this user's Skyvane keeps the little it remembers outside Qt's own settings
// (the stream overlay's LAN token), beside them.

#include <optional>
#include <string>

namespace skyvane {

// $XDG_CONFIG_HOME/Skyvane when that is an absolute path, else ~/.config/Skyvane (POSIX,
// the folder Qt's settings of the organisation "Skyvane" go to); %APPDATA%\Skyvane
// (Windows). UTF-8; not created here. None when it cannot tell.
std::optional<std::string> user_settings_folder();

}  // namespace skyvane
