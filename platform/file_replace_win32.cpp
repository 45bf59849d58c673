// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <random>

#include "platform/error_text.h"
#include "platform/file_replace.h"
#include "platform/utf16.h"

namespace skyvane {
namespace {

// Replaces files by writing a temporary one and moving it over the target. replace_file first
// probes whether the target may be written, then has create_temp_beside open a new file in the
// same folder, write_flush_close fill and close it, and MoveFileExW give it the target's name.
// Where the folder refuses a new file but the target exists, the target is rewritten in place.
// Errors travel as DWORD codes and become text through describe on the way out.
constexpr int TEMP_NAME_TRIES = 100;

std::string describe(DWORD error) {
  return error_text({static_cast<int>(error), std::system_category()});
}

// Writes everything, flushes it to the disk and closes `file`; the first failure, else
// ERROR_SUCCESS. `file` is closed either way.
DWORD write_flush_close(HANDLE file, std::string_view bytes) {
  DWORD error = ERROR_SUCCESS;
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit length while the size may be 64-bit, so one call gets at most 1
    // GiB; 3 GiB take at least three calls.
    constexpr std::size_t MOST = 0x40000000;
    DWORD n = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), MOST)), &n,
                     nullptr)) {
      error = ::GetLastError();
      break;
    }
    bytes.remove_prefix(n);
  }
  // Flushing is skipped after a failed write, and a later failure does not overwrite the first
  // one, which is the cause to report.
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(file)) {
    error = ::GetLastError();
  }
  if (!::CloseHandle(file) && error == ERROR_SUCCESS) {
    error = ::GetLastError();
  }
  return error;
}

// Creates an empty file beside `target` under a name no entry has yet.
HANDLE create_temp_beside(const std::wstring& target, std::wstring& temp, DWORD& error) {
  // The separator stays with the folder part. A bare file name leaves that part empty, so the
  // temporary file goes into the current folder, as the target does.
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring dir =
      slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int i = 0; i < TEMP_NAME_TRIES; ++i) {
    temp = dir + L"." + name + L"." + std::to_wstring(random() % 1000000000000ULL) + L".tmp";
    // CREATE_NEW fails when the name is taken, so an existing file is not opened by mistake. A
    // target "a.txt" gives names such as ".a.txt.123.tmp".
    const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    // Another number helps only against a taken name; any other error ends the search at once,
    // with `error` set for the caller.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return file;
    }
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool path_exists(const std::string& path) {
  return ::GetFileAttributesW(native::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> replace_file(const std::string& path, std::string_view bytes) {
  const std::wstring target = native::widen(path);

  // An existing target must be writable: a read-only file is refused, not replaced
  // behind its back. Opening without truncating changes nothing.
  bool exists = false;
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return describe(ERROR_ACCESS_DENIED);
  }
  const HANDLE probe = ::CreateFileW(target.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    exists = true;
    ::CloseHandle(probe);
  } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    // A missing file is no failure, as the move will create it. A missing folder has a different
    // code and is reported here.
    return describe(error);
  }

  std::wstring temp;
  DWORD error = ERROR_SUCCESS;
  const HANDLE file = create_temp_beside(target, temp, error);
  if (file == INVALID_HANDLE_VALUE) {
    if (exists && error == ERROR_ACCESS_DENIED) {
      // The directory takes no new entry, yet the file may be written: rewrite it.
      const HANDLE in_place = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (in_place == INVALID_HANDLE_VALUE) {
        return describe(::GetLastError());
      }
      const DWORD write_error = write_flush_close(in_place, bytes);
      return write_error == ERROR_SUCCESS ? std::nullopt : std::optional(describe(write_error));
    }
    return describe(error);
  }
  // The file must be closed before the move: it was opened without sharing, so renaming it while
  // the handle is open would be refused.
  error = write_flush_close(file, bytes);
  if (error == ERROR_SUCCESS &&
      !::MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
  }
  // Reached by a failed write and by a failed move alike; in both the temporary file is still
  // there under its own name.
  if (error != ERROR_SUCCESS) {
    ::DeleteFileW(temp.c_str());
    return describe(error);
  }
  return std::nullopt;
}

// The same move that ends replace_file, for a file the caller has already written and closed.
std::optional<std::string> move_over(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(native::widen(from).c_str(), native::widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return describe(::GetLastError());
  }
  return std::nullopt;
}

}  // namespace skyvane
