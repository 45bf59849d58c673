// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error_text.h"

namespace skyvane {

std::string error_text(const std::error_code& error) { return error.message(); }

}  // namespace skyvane
