// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cache_folder.h"
#include "platform/environment.h"

namespace skyvane {

// Builds the cache folder's path from LOCALAPPDATA; an unset or empty variable gives none.
std::optional<std::string> user_cache_folder() {
  if (auto local = environment_variable("LOCALAPPDATA"); local && !local->empty()) {
    return *local + "\\Skyvane";
  }
  return std::nullopt;
}

}  // namespace skyvane
