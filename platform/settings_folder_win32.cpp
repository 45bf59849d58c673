// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/environment.h"
#include "platform/settings_folder.h"

namespace skyvane {

// Builds the folder from APPDATA, taking an empty value as unset, which would otherwise give
// \Skyvane on the current drive.
std::optional<std::string> user_settings_folder() {
  if (auto roaming = environment_variable("APPDATA"); roaming && !roaming->empty()) {
    return *roaming + "\\Skyvane";
  }
  return std::nullopt;
}

}  // namespace skyvane
