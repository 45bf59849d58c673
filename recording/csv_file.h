// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open CSV file of one recording.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/row_file.h"

namespace skyvane {

// Created or truncated when opened; every line goes straight to the operating system
// (no buffer of its own), so a line that write_line() accepted is in the file and
// nothing needs flushing later. Bytes are written as given: no line-end translation.
// Lines go to the file's end: one that another program empties goes on from its start.
// Not thread-safe: the recorder guards it with its lock.
class CsvFile {
 public:
  CsvFile() = default;
  ~CsvFile() { close(); }
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  // Creates `path`, or truncates it to empty. An open file is closed first. On failure
  // nothing is open and the system's reason is returned.
  std::error_code open(const std::string& path);

  // Writes the whole line or nothing: if the system takes only part of it (a full
  // disk, a size limit), that part is cut off again, so the file always ends in a
  // complete line and the next line starts where this one would have. Where the part
  // cannot be cut off (a device, a file that may not shrink), the next line begins
  // with a line end of its own, in the same write, so that no line is ever glued onto
  // the fragment.
  std::error_code write_line(std::string_view line) noexcept;

  // Closes the file; a failure to close is ignored.
  void close() noexcept;

  bool is_open() const noexcept { return file_ != native::NO_FILE; }

 private:
  std::error_code write_all(std::string_view bytes) noexcept;

  native::FileHandle file_ = native::NO_FILE;
  // The file ends in the fragment of a line that could not be cut off.
  bool ends_in_fragment_ = false;
  std::string pending_;  // a line end and a line, while the file ends in a fragment
};

}  // namespace skyvane
