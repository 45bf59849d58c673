// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_main.h"

#include "skyvane_version.h"

#include <exception>
#include <iostream>

#include "cli/exit_code.h"

namespace skyvane {

// Turns each outcome of a program's start into an exit status: the printing helpers return theirs
// from inside the body that guarded runs.
std::string version_text(std::string_view program) {
  return std::string(program) + " " + std::string(VERSION) + "\n";
}

namespace main_frame {

int refuse(std::string_view program, const OptionsError& error) {
  std::cerr << program << ": " << error.message << '\n';
  return exit_code::USAGE;
}

int print(std::string_view text) {
  // Adds no newline, so the text must bring its own, as version_text does.
  std::cout << text << std::flush;
  return exit_code::DONE;
}

int guarded(std::string_view program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (...) {
    // A thrown value outside std::exception has no what() to show.
    std::cerr << program << ": an unexpected failure\n";
  }
  // Reached only after a catch; a normal return keeps body's own status.
  return exit_code::INTERNAL;
}

}  // namespace main_frame
}  // namespace skyvane
