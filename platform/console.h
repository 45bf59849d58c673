// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command-line program needs of its console: whether a person is watching the
// error stream, and a way to hear "stop" (Ctrl-C, SIGTERM; on Windows the console's
// Ctrl-C, Ctrl-Break and close events).

#include <atomic>
#include <string>
#include <vector>

namespace skyvane {

// True when standard error is a terminal (a console window on Windows).
bool stderr_is_terminal() noexcept;

// Lets the terminal of standard error take the escape sequence that clears the rest of
// a line ("\033[K"), and says whether it does: POSIX terminals always do; a Windows
// console once its virtual terminal processing is on (Windows 10 and later), which an
// older console or Wine's may refuse. Call it only when standard error is a terminal.
bool stderr_takes_line_escapes() noexcept;

// From now on a stop request sets `flag` instead of ending the process; the program
// then ends on its own time, with its files whole. `flag` must outlive the program's
// run. Called once, at start-up, before any thread is started.
void set_stop_flag_on_interrupt(std::atomic<bool>& flag);

// For a program built as a desktop program on Windows (no console window of its own):
// started from a console, it writes there; with its output in a file or a pipe, or on
// any other system, nothing changes. Called first thing in main().
void use_parent_console() noexcept;

// The arguments after the program's name, as UTF-8 (Windows hands main() the ANSI code
// page's rendering, which loses letters outside it).
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace skyvane
