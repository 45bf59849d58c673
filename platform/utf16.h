// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows only: the system speaks UTF-16, the program UTF-8 everywhere.

#include <string>
#include <string_view>
#include <system_error>

namespace skyvane::native {

// Ill-formed input becomes U+FFFD, as the system's own conversion does.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// GetLastError() as an error code of the system category.
std::error_code last_system_error() noexcept;

}  // namespace skyvane::native
