// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/environment.h"
#include "platform/settings_folder.h"

namespace skyvane {

std::optional<std::string> user_settings_folder() {
  // The XDG base directory rule: a relative value is to be ignored.
  if (auto config = environment_variable("XDG_CONFIG_HOME"); config && config->starts_with('/')) {
    return *config + "/Skyvane";
  }
  if (auto home = home_directory(); home && !home->empty()) return *home + "/.config/Skyvane";
  return std::nullopt;
}

}  // namespace skyvane
