// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/plain_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "recording/csv_format.h"

namespace skyvane::loadtest {

namespace {

// Opens the descriptors a receiver needs, a bound UDP socket and a CSV file that already holds its
// header, and hands them to the caller, who closes them with close_plain. Setup errors become
// exceptions whose text comes from errno, so errno must still be that of the failed call when fail
// runs; write_all instead returns false and leaves errno for its caller.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::generic_category().message(errno));
}

}  // namespace

PlainSocket open_plain_socket(const std::string& who, int queue_bytes) {
  PlainSocket s;
  s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s.fd < 0) {
    fail(who + ": socket");
  }
  // With 0 or less the system's default size stays. The kernel may grant another size than asked,
  // so the real one is read back next.
  if (queue_bytes > 0) {
    setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &queue_bytes, sizeof queue_bytes);
  }
  socklen_t size = sizeof s.granted_queue_bytes;
  getsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &s.granted_queue_bytes, &size);
  // Linux reports twice what was granted (its bookkeeping counts too); asio, and so
  // the listener's figure, halves it again. Compare like with like.
  s.granted_queue_bytes /= 2;
  // The zeroed port makes bind pick a free one, which getsockname then reads into the same struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // close may change errno, so the cause is kept across it for the message.
    const int error = errno;
    close(s.fd);
    errno = error;
    fail(who + ": bind");
  }
  s.port = ntohs(address.sin_port);
  return s;
}

int create_plain_csv(const std::string& who, const std::string& path) {
  // A file already at this path is emptied.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(who + ": cannot create " + path);
  }
  if (!write_all(fd, make_csv_header())) {
    const int error = errno;
    close(fd);
    errno = error;
    fail(who + ": cannot write the header");
  }
  return fd;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A result of 0 counts as failure too, otherwise the loop could spin without progress.
    if (n <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Taken by reference so that a second call finds -1 and does nothing, rather than closing a number
// reused since.
void close_plain(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

}  // namespace skyvane::loadtest
