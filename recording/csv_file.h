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
  // complete line and the next line starts where this one would have.
  std::error_code write_line(std::string_view line) noexcept;

  // Closes the file; a failure to close is ignored.
  void close() noexcept;

  bool is_open() const noexcept { return file_ != native::NO_FILE; }

 private:
  native::FileHandle file_ = native::NO_FILE;
  std::int64_t size_ = 0;  // bytes of complete lines in the file
};

}  // namespace skyvane
