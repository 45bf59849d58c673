#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/row_file.h"

namespace skyvane::native {

std::error_code create_or_truncate(const std::string& utf8_path, FileHandle& file) {
  const int fd = ::open(utf8_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return {errno, std::system_category()};
  }
  file = fd;
  return {};
}

std::error_code write_some(FileHandle file, const char* data, std::size_t size,
                           std::size_t& written) noexcept {
  written = 0;
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(file), data, size);
    if (n >= 0) {
      written = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) {
      return {errno, std::system_category()};
    }
  }
}

bool truncate_to(FileHandle file, std::int64_t size) noexcept {
  const int fd = static_cast<int>(file);
  return ::ftruncate(fd, size) == 0 && ::lseek(fd, size, SEEK_SET) == size;
}

void close_file(FileHandle file) noexcept {
  ::close(static_cast<int>(file));  // the data is with the system already
}

}  // namespace skyvane::native
