// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/utf16.h"

namespace skyvane::native {

// Converts between UTF-8 and UTF-16 in two passes: a call without an output buffer returns the
// length needed, and a second call fills a string of that size. Lengths are passed explicitly, so
// no closing null is counted.
std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int in = static_cast<int>(utf8.size());
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, out.data(), size);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  // The system call rejects a length of zero, so empty text is answered here.
  if (utf16.empty()) {
    return {};
  }
  const int in = static_cast<int>(utf16.size());
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), in, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), in, out.data(), size, nullptr, nullptr);
  return out;
}

std::error_code last_system_error() noexcept {
  // Must run before any other system call, which could overwrite the thread's last error.
  return {static_cast<int>(::GetLastError()), std::system_category()};
}

}  // namespace skyvane::native
