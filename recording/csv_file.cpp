// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/csv_file.h"

namespace skyvane {

std::error_code CsvFile::open(const std::string& path) {
  close();
  native::FileHandle file = native::NO_FILE;
  if (const auto error = native::create_or_truncate(path, file)) {
    return error;
  }
  file_ = file;
  ends_in_fragment_ = false;
  return {};
}

std::error_code CsvFile::write_line(std::string_view line) noexcept {
  if (file_ == native::NO_FILE) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  if (!ends_in_fragment_) {
    return write_all(line);
  }
  // The fragment is ended by this line's own write, never by a write of its own that
  // could be lost: a reader sees the fragment as one broken line, then whole lines.
  try {
    pending_.assign(1, '\n');
    pending_.append(line);
  } catch (...) {
    return std::make_error_code(std::errc::not_enough_memory);
  }
  return write_all(pending_);
}

std::error_code CsvFile::write_all(std::string_view bytes) noexcept {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    std::size_t n = 0;
    std::error_code error = native::write_some(file_, next, left, n);
    if (!error && n == 0) {
      error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
      const auto taken = static_cast<std::size_t>(next - bytes.data());
      // Drop what part of the line got in, and write the next line in its place.
      if (taken > 0 && !native::cut_back(file_, static_cast<std::int64_t>(taken))) {
        // It stays in the file (a device, a file that may not shrink): the file now
        // ends wherever this part ended, in a fragment unless only the line end that
        // closes an earlier fragment got in.
        ends_in_fragment_ = bytes[taken - 1] != '\n';
      }
      return error;
    }
    next += n;
    left -= n;
  }
  ends_in_fragment_ = false;
  return {};
}

void CsvFile::close() noexcept {
  if (file_ != native::NO_FILE) {
    native::close_file(file_);  // the data is with the system already; a failure changes nothing
    file_ = native::NO_FILE;
  }
}

}  // namespace skyvane
