// SPDX-License-Identifier: GPL-3.0-or-later
#include <winsock2.h>

#include "platform/datagram_batch.h"

namespace skyvane {

// Sends the datagrams one by one and stops at the first refusal, whose index is also the number
// already sent: when the third is refused, the result is 2.
std::size_t send_datagrams(NativeSocket sock, std::span<const std::span<const std::byte>> datagrams,
                           int& error) noexcept {
  error = 0;
  for (std::size_t k = 0; k < datagrams.size(); ++k) {
    const auto d = datagrams[k];
    if (::send(static_cast<SOCKET>(sock), reinterpret_cast<const char*>(d.data()),
               static_cast<int>(d.size()), 0) == SOCKET_ERROR) {
      error = ::WSAGetLastError();
      return k;
    }
  }
  return datagrams.size();
}

}  // namespace skyvane
