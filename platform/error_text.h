// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own description of a failure, as users read it in a box or a message.

#include <string>
#include <system_error>

namespace skyvane {

// POSIX systems: the error's message. Windows: the system's text for a system or
// Winsock error code (the C++ runtime's own texts there know few of them).
std::string error_text(const std::error_code& error);

}  // namespace skyvane
