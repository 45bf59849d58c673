// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/shown_path.h"

#include "platform/utf8_path.h"

namespace skyvane {

std::string shown_path(const std::string& relative) {
  // make_preferred turns '/' into the system's separator and leaves a POSIX name as it
  // is, where a '\' is a letter of the name.
  return utf8_name(utf8_path(relative).make_preferred());
}

}  // namespace skyvane
