// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own text for a failure a test provokes on purpose. The same failure has
// an errno value on POSIX systems and a Win32 code on Windows.

#include <string>
#include <system_error>

#include "platform/error_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace skyvane::test {

// Win32 codes the tests provoke (winerror.h).
inline constexpr int WIN_PATH_NOT_FOUND = 3;
inline constexpr int WIN_ACCESS_DENIED = 5;
inline constexpr int WSA_ADDRESS_IN_USE = 10048;

inline std::string system_text([[maybe_unused]] int posix_errno,
                               [[maybe_unused]] int windows_code) {
#if defined(_WIN32)
  return error_text({windows_code, std::system_category()});
#else
  return error_text({posix_errno, std::system_category()});
#endif
}

// Wine runs the Windows tests here. Where it differs from Windows itself, a test
// leaves out what Wine cannot show.
inline bool running_under_wine() {
#if defined(_WIN32)
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace skyvane::test
