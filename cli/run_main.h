// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of every program's main(): the arguments as UTF-8, the command line read,
// a wrong one told as "PROGRAM: message" on stderr with exit status 2, --help and
// --version on stdout, and an exception that escapes told as "PROGRAM: what" with 1.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "platform/console.h"

namespace skyvane {

struct Program {
  std::string_view name;  // "skyvane-sim": begins every message and the --version line
  std::string help;       // what --help prints, written by hand (help2man reads it)
};

// What --version prints: the program's name and the version, one line.
std::string version_text(std::string_view program);

namespace main_frame {
int refuse(std::string_view program, const OptionsError& error);
int print(std::string_view text);
int guarded(std::string_view program, const std::function<int()>& body);
}  // namespace main_frame

// Returns main()'s exit status. `parse` reads the arguments after the program's name
// into Options, which has `help` and `version` flags; `run(options)` does the work and
// returns the exit status.
template <typename Options, typename Run>
int run_main(const Program& program, int argc, char** argv,
             std::variant<Options, OptionsError> (*parse)(std::span<const std::string_view>),
             Run&& run) {
  return main_frame::guarded(program.name, [&]() -> int {
    const std::vector<std::string> utf8 = utf8_arguments(argc, argv);
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    const auto parsed = parse(args);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
      return main_frame::refuse(program.name, *error);
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) return main_frame::print(program.help);
    if (options.version) return main_frame::print(version_text(program.name));
    return run(options);
  });
}

}  // namespace skyvane
