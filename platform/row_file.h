// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own file calls that a recording needs: create, write what the system
// takes, cut back, close. No buffering and no line-end translation on any system.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace skyvane::native {

// A file descriptor on POSIX systems, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NO_FILE = -1;

// Creates the file at `utf8_path`, or empties an existing one, for writing only.
// Returns at once, never waiting for another program. POSIX systems: only a regular
// file or a character device is taken; a FIFO or a socket is refused with ENXIO, the
// reason the system gives for a FIFO that nobody reads.
std::error_code create_or_truncate(const std::string& utf8_path, FileHandle& file);

// Writes as much of `data` as the system takes in one call (retried when interrupted
// before anything was written); `written` is how much that was.
std::error_code write_some(FileHandle file, const char* data, std::size_t size,
                           std::size_t& written) noexcept;

// Cuts the file back to `size` bytes and writes on from there. False where the file
// cannot be cut (a pipe, a device).
bool truncate_to(FileHandle file, std::int64_t size) noexcept;

void close_file(FileHandle file) noexcept;

}  // namespace skyvane::native
