#include "recording/csv_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace skyvane {

namespace {
std::error_code last_error() { return {errno, std::system_category()}; }
}  // namespace

std::error_code CsvFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return last_error();
  }
  fd_ = fd;
  size_ = 0;
  return {};
}

std::error_code CsvFile::write_line(std::string_view line) noexcept {
  if (fd_ < 0) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const char* next = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, next, left);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const std::error_code error =
          n < 0 ? last_error() : std::make_error_code(std::errc::io_error);
      // Drop what part of the line got in, and write the next line in its place. Where
      // the file cannot be cut (a pipe, a device) there is nothing to undo.
      if (next != line.data() && ::ftruncate(fd_, size_) == 0) {
        ::lseek(fd_, size_, SEEK_SET);
      }
      return error;
    }
    next += n;
    left -= static_cast<std::size_t>(n);
  }
  size_ += static_cast<std::int64_t>(line.size());
  return {};
}

void CsvFile::close() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);  // the data is with the system already; a failure changes nothing
    fd_ = -1;
  }
}

}  // namespace skyvane
