#include "recording/csv_file.h"

namespace skyvane {

std::error_code CsvFile::open(const std::string& path) {
  close();
  native::FileHandle file = native::NO_FILE;
  if (const auto error = native::create_or_truncate(path, file)) {
    return error;
  }
  file_ = file;
  size_ = 0;
  return {};
}

std::error_code CsvFile::write_line(std::string_view line) noexcept {
  if (file_ == native::NO_FILE) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const char* next = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    std::size_t n = 0;
    std::error_code error = native::write_some(file_, next, left, n);
    if (!error && n == 0) {
      error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
      // Drop what part of the line got in, and write the next line in its place. Where
      // the file cannot be cut (a pipe, a device) there is nothing to undo.
      if (next != line.data()) {
        native::truncate_to(file_, size_);
      }
      return error;
    }
    next += n;
    left -= n;
  }
  size_ += static_cast<std::int64_t>(line.size());
  return {};
}

void CsvFile::close() noexcept {
  if (file_ != native::NO_FILE) {
    native::close_file(file_);  // the data is with the system already; a failure changes nothing
    file_ = native::NO_FILE;
  }
}

}  // namespace skyvane
