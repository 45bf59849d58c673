// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/row_file.h"

namespace skyvane::native {
namespace {

// A write past RLIMIT_FSIZE raises SIGXFSZ, whose default ends the process with the
// row cut short. Ignored, the write fails with EFBIG and the recorder says so. A
// handler the program installed itself is left alone.
void let_size_limits_fail_writes() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
  });
}

}  // namespace

std::error_code create_or_truncate(const std::string& utf8_path, FileHandle& file) {
  let_size_limits_fail_writes();
  // Opened so that it never waits: the caller holds csv_lock, which the receive thread
  // needs for every row. A FIFO without a reader fails at once (ENXIO) instead of
  // waiting for one, and a terminal line does not wait for its carrier.
  const int fd = ::open(utf8_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    return {errno, std::system_category()};
  }
  // Rows go to a file or a device that takes them (/dev/null, /dev/full). A FIFO or a
  // socket would make the receive thread wait on whoever reads it, and could never
  // have a cut-off row taken back; they are refused as the system refuses a FIFO that
  // has no reader, so the same path gives the same reason whether one reads it or not.
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return {error, std::system_category()};
  }
  if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return {ENXIO, std::system_category()};
  }
  // Writes wait for the device as before: a row is written whole or fails.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return {error, std::system_category()};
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

bool cut_back(FileHandle file, std::int64_t bytes) noexcept {
  // Appending, the part just written ends where the file ends now, even if the file
  // was emptied since the line before.
  const int fd = static_cast<int>(file);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < bytes) {
    return false;
  }
  return ::ftruncate(fd, info.st_size - bytes) == 0;
}

bool write_failure_may_pass(const std::error_code& error) noexcept {
  if (error.category() != std::system_category() && error.category() != std::generic_category()) {
    return false;
  }
  switch (error.value()) {
    case ENOMEM:
    case ENOBUFS:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
      return true;
    default:
      return false;
  }
}

void close_file(FileHandle file) noexcept {
  ::close(static_cast<int>(file));  // the data is with the system already
}

}  // namespace skyvane::native
