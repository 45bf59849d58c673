// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cache_folder.h"
#include "platform/environment.h"

namespace skyvane {

std::optional<std::string> user_cache_folder() {
  // The XDG base directory rule: a relative value is to be ignored.
  if (auto cache = environment_variable("XDG_CACHE_HOME"); cache && cache->starts_with('/')) {
    return *cache + "/skyvane";
  }
  if (auto home = home_directory(); home && !home->empty()) return *home + "/.cache/skyvane";
  return std::nullopt;
}

}  // namespace skyvane
