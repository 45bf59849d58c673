// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way Skyvane's programs read their command lines. Each program names its
// options in a small table; the walker checks the shape of the line (which options,
// how many values, where the positionals are) and the program then reads the values.
//
// "--name value" and "--name=value" mean the same; "--" ends the options, so that a
// file may begin with "-"; a lone "-" is a positional. -h, --help and --version are
// every program's. A name is checked before its value, so "--bogus=1" is an unknown
// option, not a value given to a switch.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skyvane {

// What is wrong with a command line, as one line without the program's name.
struct OptionsError {
  std::string message;
};

// An option a program takes, and how many values follow it: 0 (a switch), 1, or 2
// (the next two arguments, never after "=").
struct KnownOption {
  std::string_view name;
  int values = 0;
};

// One option as given, in the order given.
struct GivenOption {
  std::string_view name;
  std::string_view value;   // the first value; empty for a switch
  std::string_view second;  // the second value of an option that takes two
};

struct CommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string_view> positionals;
  bool help = false;
  bool version = false;
};

// Walks `args` (after the program's name). More than `max_positionals` positionals is
// an error unless help or version was asked for, which leaves only the program's own
// checks of the values to skip.
std::variant<CommandLine, OptionsError> walk_command_line(std::span<const std::string_view> args,
                                                          std::span<const KnownOption> options,
                                                          std::size_t max_positionals);

// `text` in double quotes, as messages quote what was typed.
std::string quoted(std::string_view text);

// The one shape of a value that is refused: `--NAME: "VALUE" is not EXPECTED`.
OptionsError not_a(std::string_view name, std::string_view value, std::string_view expected);

}  // namespace skyvane
