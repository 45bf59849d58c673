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

// Creates the file at `utf8_path`, or empties an existing one, for writing only; every
// write then goes to the file's end, wherever that is, so a file that another program
// empties gets the next lines at its start instead of after a hole.
// Returns at once, never waiting for another program. POSIX systems: only a regular
// file or a character device is taken; a FIFO or a socket is refused with ENXIO, the
// reason the system gives for a FIFO that nobody reads. A file size limit makes the
// write that passes it fail (EFBIG) instead of ending the process with SIGXFSZ.
std::error_code create_or_truncate(const std::string& utf8_path, FileHandle& file);

// Writes as much of `data` as the system takes in one call (retried when interrupted
// before anything was written); `written` is how much that was.
std::error_code write_some(FileHandle file, const char* data, std::size_t size,
                           std::size_t& written) noexcept;

// Cuts the last `bytes` bytes off the end of the file. False where the file cannot be
// cut (a pipe, a device, a file sealed against shrinking).
bool cut_back(FileHandle file, std::int64_t bytes) noexcept;

// Whether a failed write may go through when tried again: the system was short of
// memory or of a resource for a moment. Every other failure (no space, a size limit,
// an I/O error, a device or file that is gone) stays.
bool write_failure_may_pass(const std::error_code& error) noexcept;

void close_file(FileHandle file) noexcept;

}  // namespace skyvane::native
