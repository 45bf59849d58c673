// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <csignal>

#include "platform/console.h"

namespace skyvane {
namespace {

// Turns SIGINT and SIGTERM into a store to the caller's flag, reached through this pointer because
// a signal handler gets no argument of the program's own.
std::atomic<bool>* stop_flag = nullptr;

extern "C" void on_stop_signal(int /*signal*/) {
  if (stop_flag != nullptr) {
    stop_flag->store(true);
  }
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and the list is empty.
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void use_parent_console() noexcept {}

bool stderr_is_terminal() noexcept { return ::isatty(STDERR_FILENO) == 1; }

bool stderr_takes_line_escapes() noexcept { return true; }

void set_stop_flag_on_interrupt(std::atomic<bool>& flag) {
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  // Set before the handlers are installed, so that a signal arriving at once finds the flag.
  stop_flag = &flag;
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace skyvane
