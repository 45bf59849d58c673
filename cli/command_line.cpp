// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <optional>

namespace skyvane {
namespace {

const KnownOption* find(std::span<const KnownOption> options, std::string_view name) {
  for (const KnownOption& o : options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

}  // namespace

std::variant<CommandLine, OptionsError> walk_command_line(std::span<const std::string_view> args,
                                                          std::span<const KnownOption> options,
                                                          std::size_t max_positionals) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      line.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name == "-h" || name == "--help" || name == "--version") {
      if (value) return OptionsError{std::string(name) + " takes no value"};
      (name == "--version" ? line.version : line.help) = true;
      continue;
    }
    const KnownOption* known = find(options, name);
    if (known == nullptr) return OptionsError{"unknown option " + quoted(name)};
    const int values = known->values;
    if (values == 0 && value) return OptionsError{std::string(name) + " takes no value"};
    GivenOption given{name, {}, {}};
    if (values == 1) {
      if (!value && i + 1 >= args.size()) return OptionsError{std::string(name) + " needs a value"};
      given.value = value ? *value : args[++i];
    } else if (values == 2) {
      if (value) {
        return OptionsError{std::string(name) + " takes two values after a space, not " +
                            quoted("=" + std::string(*value))};
      }
      if (i + 2 >= args.size()) return OptionsError{std::string(name) + " needs two values"};
      given.value = args[++i];
      given.second = args[++i];
    }
    line.options.push_back(given);
  }
  if (!line.help && !line.version && line.positionals.size() > max_positionals) {
    return OptionsError{"unexpected argument " + quoted(line.positionals[max_positionals])};
  }
  return line;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

OptionsError not_a(std::string_view name, std::string_view value, std::string_view expected) {
  return OptionsError{std::string(name) + ": " + quoted(value) + " is not " +
                      std::string(expected)};
}

}  // namespace skyvane
