// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receive thread the system refuses, as when a process has used up its threads.

#include <functional>
#include <system_error>
#include <thread>

#include "telemetry/udp_listener.h"

namespace skyvane::test {

// The error std::thread throws when the system has no thread to give (EAGAIN).
inline std::error_code thread_refused() {
  return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// A starter for UdpListener::set_thread_starter() that makes no thread and throws as
// std::thread's constructor does.
inline UdpListener::ThreadStarter refusing_thread_starter() {
  return [](const std::function<void()>&) -> std::thread {
    throw std::system_error(thread_refused());
  };
}

}  // namespace skyvane::test
