// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/environment.h"
#include "platform/utf16.h"

namespace skyvane {

// Reads environment variables as UTF-8 text and finds the user's home directory from them. A
// variable that does not exist gives no value, while one set to nothing gives an empty string.
// home_directory() passes over an empty USERPROFILE or HOMEPATH as if it were missing.
std::optional<std::string> environment_variable(const char* name) {
  const std::wstring wide_name = native::widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                 static_cast<DWORD>(value.size()));
    // Zero stands for failure and for an empty value alike; the error code, cleared before the
    // call, tells them apart.
    if (size == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return std::nullopt;
      }
      return std::string();
    }
    // On success the closing null is not counted. A value of 300 characters first returns 301, the
    // buffer grows to 301, and the second call returns 300, which fits.
    if (size < value.size()) {
      value.resize(size);
      return native::narrow(value);
    }
    value.assign(size, L'\0');  // too small: `size` counts the closing null as well
  }
}

std::optional<std::string> home_directory() {
  auto home = environment_variable("USERPROFILE");
  if (home && !home->empty()) {
    return home;
  }
  const auto drive = environment_variable("HOMEDRIVE");
  const auto path = environment_variable("HOMEPATH");
  if (path && !path->empty()) {
    return drive.value_or("") + *path;
  }
  return std::nullopt;
}

}  // namespace skyvane
