// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/utf16.h"

namespace skyvane {
namespace {

std::atomic<bool>* stop_flag = nullptr;

// Runs on a thread of its own that the system starts for the event. For a close,
// logoff or shutdown the process ends when this returns, so it waits a little for the
// program to close its files on the way out.
BOOL WINAPI on_console_event(DWORD event) {
  if (stop_flag == nullptr) {
    return FALSE;
  }
  stop_flag->store(true);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::Sleep(2000);
  }
  return TRUE;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    args.push_back(native::narrow(wide[i]));
  }
  ::LocalFree(wide);
  return args;
}

void use_parent_console() noexcept {
  const auto missing = [](DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  const bool out = missing(STD_OUTPUT_HANDLE);
  const bool err = missing(STD_ERROR_HANDLE);
  if ((!out && !err) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (out) (void)std::freopen("CONOUT$", "w", stdout);
  if (err) (void)std::freopen("CONOUT$", "w", stderr);
}

bool stderr_is_terminal() noexcept { return ::_isatty(::_fileno(stderr)) != 0; }

bool stderr_takes_line_escapes() noexcept {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err == nullptr || err == INVALID_HANDLE_VALUE || !::GetConsoleMode(err, &mode)) {
    return false;
  }
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
      !::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  // A console may take the mode without keeping it: believe only what it reports.
  return ::GetConsoleMode(err, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void set_stop_flag_on_interrupt(std::atomic<bool>& flag) {
  stop_flag = &flag;
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace skyvane
