// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/datagram_batch.h"

namespace skyvane {

std::size_t send_datagrams(NativeSocket sock, std::span<const std::span<const std::byte>> datagrams,
                           int& error) noexcept {
  error = 0;
  const int fd = static_cast<int>(sock);
  constexpr std::size_t BATCH = 64;
  std::array<iovec, BATCH> parts{};
  std::array<mmsghdr, BATCH> messages{};
  std::size_t done = 0;
  while (done < datagrams.size()) {
    const std::size_t n = std::min(BATCH, datagrams.size() - done);
    for (std::size_t k = 0; k < n; ++k) {
      const auto d = datagrams[done + k];
      // sendmmsg only reads the data: the const_cast never writes through it.
      parts[k] = {const_cast<std::byte*>(d.data()), d.size()};
      messages[k] = {};
      messages[k].msg_hdr.msg_iov = &parts[k];
      messages[k].msg_hdr.msg_iovlen = 1;
    }
    const int sent = ::sendmmsg(fd, messages.data(), static_cast<unsigned>(n), MSG_DONTWAIT);
    if (sent < 0) {
      error = errno;
      return done;
    }
    // After a short batch the next call sends the rest, or tells why it cannot.
    done += static_cast<std::size_t>(sent);
  }
  return done;
}

}  // namespace skyvane
