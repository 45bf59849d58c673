// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way Skyvane's programs and its window read their command lines. Each names
// its options in a small table; the walker checks the shape of the line (which options,
// how many values, where the positionals are) and the program then reads the values.
//
// "--name value" and "--name=value" mean the same; "--" ends the options, so that a
// file may begin with "-"; a lone "-" is a positional. -h, --help and --version are
// every program's. A name is checked before its value, so "--bogus=1" is an unknown
// option, not a value given to a switch.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// The frame of every program's options parser. Walks `args`, starts an Options (which
// has `help` and `version` flags) from its defaults with those two copied, and hands
// each option to `apply(options, given)` in the order given. Then, unless help or
// version was asked for (the options need not fit together then), `fit(options, line)`
// checks how they go together and takes the positionals. Both return an error or none;
// the first error is the answer.
template <typename Options, typename Apply, typename Fit>
std::variant<Options, OptionsError> read_options(std::span<const std::string_view> args,
                                                 std::span<const KnownOption> known,
                                                 std::size_t max_positionals, Apply&& apply,
                                                 Fit&& fit) {
  auto walked = walk_command_line(args, known, max_positionals);
  if (auto* error = std::get_if<OptionsError>(&walked)) return std::move(*error);
  const CommandLine& line = std::get<CommandLine>(walked);
  Options options;
  options.help = line.help;
  options.version = line.version;
  for (const GivenOption& given : line.options) {
    if (std::optional<OptionsError> error = apply(options, given)) return std::move(*error);
  }
  if (options.help || options.version) return options;
  if (std::optional<OptionsError> error = fit(options, line)) return std::move(*error);
  return options;
}

// The same for a program whose options always fit together and that takes no
// positionals.
template <typename Options, typename Apply>
std::variant<Options, OptionsError> read_options(std::span<const std::string_view> args,
                                                 std::span<const KnownOption> known,
                                                 Apply&& apply) {
  return read_options<Options>(
      args, known, 0, apply,
      [](Options&, const CommandLine&) -> std::optional<OptionsError> { return std::nullopt; });
}

// `text` in double quotes, as messages quote what was typed.
std::string quoted(std::string_view text);

// The one shape of a value that is refused: `--NAME: "VALUE" is not EXPECTED`.
OptionsError not_a(std::string_view name, std::string_view value, std::string_view expected);

}  // namespace skyvane
