// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/row_file.h"
#include "platform/utf16.h"

namespace skyvane::native {
namespace {

// Carries out a recording's file calls on Windows handles, which callers hold as the integer
// FileHandle. INVALID_HANDLE_VALUE is -1 as well, the same value as NO_FILE.
HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::error_code create_or_truncate(const std::string& utf8_path, FileHandle& file) {
  // Others may read the recording while it grows, and rename or delete it.
  const HANDLE h = ::CreateFileW(widen(utf8_path).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return last_system_error();
  }
  // Set only on success; after a failure the caller's value is untouched.
  file = reinterpret_cast<FileHandle>(h);
  return {};
}

std::error_code write_some(FileHandle file, const char* data, std::size_t size,
                           std::size_t& written) noexcept {
  constexpr std::size_t MOST = 0x40000000;  // one call takes a DWORD's worth at most
  // Both offsets all ones: the write goes to the file's end, as with FILE_APPEND_DATA,
  // while the handle keeps the right to cut the file back.
  OVERLAPPED at_end{};
  at_end.Offset = 0xFFFFFFFF;
  at_end.OffsetHigh = 0xFFFFFFFF;
  DWORD n = 0;
  const BOOL ok = ::WriteFile(handle_of(file), data, static_cast<DWORD>(size < MOST ? size : MOST),
                              &n, &at_end);
  written = n;
  return ok ? std::error_code() : last_system_error();
}

bool cut_back(FileHandle file, std::int64_t bytes) noexcept {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle_of(file), &size) || size.QuadPart < bytes) {
    return false;
  }
  LARGE_INTEGER position;
  position.QuadPart = size.QuadPart - bytes;
  return ::SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(handle_of(file));
}

bool write_failure_may_pass(const std::error_code& error) noexcept {
  if (error == std::errc::not_enough_memory) {
    return true;
  }
  if (error.category() != std::system_category()) {
    return false;
  }
  switch (error.value()) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
    case ERROR_LOCK_VIOLATION:
      return true;
    default:
      return false;
  }
}

void close_file(FileHandle file) noexcept { ::CloseHandle(handle_of(file)); }

}  // namespace skyvane::native
