// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sending several datagrams on one connected UDP socket in as few system calls as the
// system allows.

#include <cstddef>
#include <cstdint>
#include <span>

namespace skyvane {

// The socket's native handle (a file descriptor, or a Winsock SOCKET).
using NativeSocket = std::uintptr_t;

// Sends `datagrams` in order on `sock`, a connected non-blocking UDP socket, without
// waiting. Returns how many went before the first that the system refused; `error` is
// then that refusal's system error code (errno, or the Winsock code), else 0. Linux
// hands a whole batch to the system in one call (sendmmsg); elsewhere one call each.
std::size_t send_datagrams(NativeSocket sock, std::span<const std::span<const std::byte>> datagrams,
                           int& error) noexcept;

}  // namespace skyvane
