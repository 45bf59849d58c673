// SPDX-License-Identifier: GPL-3.0-or-later
// The one command-line walker, its strict numbers and the progress line.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "cli/number.h"
#include "tools/common/progress_line.h"

namespace skyvane {
namespace {

constexpr KnownOption OPTIONS[] = {{"--flag", 0}, {"--name", 1}, {"--pair", 2}};

std::string joined(const std::vector<std::string_view>& args) {
  std::string line;
  for (std::string_view a : args) line += "[" + std::string(a) + "]";
  return line;
}

// What the walk gives, written out: each option as NAME=VALUE(,SECOND), then the
// positionals, then help and version.
std::string walked(const std::vector<std::string_view>& args, std::size_t max_positionals = 1) {
  const auto result = walk_command_line(args, OPTIONS, max_positionals);
  if (const auto* error = std::get_if<OptionsError>(&result)) return "error: " + error->message;
  const auto& line = std::get<CommandLine>(result);
  std::string out;
  for (const GivenOption& o : line.options) {
    out += std::string(o.name) + "=" + std::string(o.value);
    if (!o.second.empty()) out += "," + std::string(o.second);
    out += " ";
  }
  for (std::string_view p : line.positionals) out += "<" + std::string(p) + "> ";
  if (line.help) out += "help ";
  if (line.version) out += "version ";
  return out;
}

TEST(CommandLine, Walks) {
  struct Case {
    std::vector<std::string_view> args;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{"--name", "a", "--flag", "f.csv"}, "--name=a --flag= <f.csv> "},
      {{"--name=a=b"}, "--name=a=b "},
      {{"--name="}, "--name= "},
      // A value is taken as it stands, even when it looks like an option.
      {{"--name", "--flag"}, "--name=--flag "},
      {{"--name", "-"}, "--name=- "},
      {{"--pair", "1.1", "-2"}, "--pair=1.1,-2 "},
      {{"-"}, "<-> "},
      {{"--", "--flag"}, "<--flag> "},
      {{"--", "--"}, "<--> "},
      {{"-h"}, "help "},
      {{"--help", "--version"}, "help version "},
      // Help and version let any number of positionals through: they are printed
      // instead of a run.
      {{"a", "b", "--help"}, "<a> <b> help "},
      {{"--version", "a", "b"}, "<a> <b> version "},
      // The name comes first: an unknown one is told as such, whatever its value.
      {{"--bogus"}, "error: unknown option \"--bogus\""},
      {{"--bogus=1"}, "error: unknown option \"--bogus\""},
      {{"-x"}, "error: unknown option \"-x\""},
      {{"-x=1"}, "error: unknown option \"-x=1\""},
      {{"---flag"}, "error: unknown option \"---flag\""},
      {{"--Flag"}, "error: unknown option \"--Flag\""},
      {{"--bogus", "--help"}, "error: unknown option \"--bogus\""},
      {{"--flag=1"}, "error: --flag takes no value"},
      {{"--flag="}, "error: --flag takes no value"},
      {{"--help=x"}, "error: --help takes no value"},
      {{"--version="}, "error: --version takes no value"},
      {{"--name"}, "error: --name needs a value"},
      {{"f.csv", "--name"}, "error: --name needs a value"},
      {{"--pair", "1.1"}, "error: --pair needs two values"},
      {{"--pair=1.1", "1.2"}, "error: --pair takes two values after a space, not \"=1.1\""},
      {{"a", "b"}, "error: unexpected argument \"b\""},
      {{"a", "--", "b"}, "error: unexpected argument \"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    EXPECT_EQ(walked(c.args), c.expected);
  }
  EXPECT_EQ(walked({"foo.csv"}, 0), "error: unexpected argument \"foo.csv\"");
  EXPECT_EQ(walked({"-"}, 0), "error: unexpected argument \"-\"");
}

TEST(CommandLine, RefusedValuesHaveOneShape) {
  EXPECT_EQ(not_a("--rate", "7", "a rate").message, "--rate: \"7\" is not a rate");
  EXPECT_EQ(not_a("--host", "", "an address").message, "--host: \"\" is not an address");
}

// Each row: the text, and what number<T> reads from it for a few types (nothing: refused).
TEST(CommandLine, Numbers) {
  using U = std::uint64_t;
  constexpr auto none = std::nullopt;
  struct Case {
    std::string_view text;
    std::optional<U> as_unsigned;
    std::optional<int> as_int;
    std::optional<double> as_double;
  } cases[] = {
      {"0", 0, 0, 0.0},
      {"10", 10, 10, 10.0},
      {"010", 10, 10, 10.0},  // decimal: leading zeros are no octal
      {"0x10", none, none, none},
      {"0X1A", none, none, none},
      {"0x1p3", none, none, none},  // a hexadecimal float
      {"+5", none, none, none},
      {"-3", none, -3, -3.0},  // no wrap to a huge unsigned value
      {"-0", none, 0, -0.0},
      {"2.5", none, none, 2.5},
      {"1e3", none, none, 1000.0},
      {".5", none, none, 0.5},
      {"18446744073709551615", std::numeric_limits<U>::max(), none, 18446744073709551615.0},
      {"18446744073709551616", none, none, 18446744073709551616.0},
      {"2147483648", 2147483648U, none, 2147483648.0},
      {"1e400", none, none, none},
      {"inf", none, none, none},
      {"-inf", none, none, none},
      {"nan", none, none, none},
      {"", none, none, none},
      {" 5", none, none, none},
      {"5 ", none, none, none},
      {"5s", none, none, none},
      {"1,5", none, none, none},
      {"٣", none, none, none},  // digits of other scripts are no decimal digits here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + std::string(c.text) + "\"");
    EXPECT_EQ(number<U>(c.text), c.as_unsigned);
    EXPECT_EQ(number<int>(c.text), c.as_int);
    EXPECT_EQ(number<double>(c.text), c.as_double);
  }
}

// What read_options makes of a line: each option handed over in order, the first error
// the answer, and the fit asked only when neither help nor version was.
struct Read {
  std::string applied;  // each option as NAME=VALUE, in the order handed over
  bool fitted = false;
  bool help = false;
  bool version = false;
};

std::string read(const std::vector<std::string_view>& args) {
  auto apply = [](Read& r, const GivenOption& given) -> std::optional<OptionsError> {
    if (given.value == "bad") return not_a(given.name, given.value, "good");
    r.applied += std::string(given.name) + "=" + std::string(given.value) + " ";
    return std::nullopt;
  };
  auto fit = [](Read& r, const CommandLine& line) -> std::optional<OptionsError> {
    if (!line.positionals.empty() && line.positionals.front() == "unfit") {
      return OptionsError{"does not fit"};
    }
    r.fitted = true;
    return std::nullopt;
  };
  const auto result = read_options<Read>(args, OPTIONS, 1, apply, fit);
  if (const auto* error = std::get_if<OptionsError>(&result)) return "error: " + error->message;
  const Read& r = std::get<Read>(result);
  return r.applied + (r.fitted ? "fitted" : "unfitted") + (r.help ? " help" : "") +
         (r.version ? " version" : "");
}

TEST(CommandLine, ReadOptionsAppliesInOrderAndFitsOnlyWithoutHelpOrVersion) {
  struct Case {
    std::vector<std::string_view> args;
    std::string expected;
  } cases[] = {
      {{}, "fitted"},
      {{"--name", "b", "--flag", "--name=a"}, "--name=b --flag= --name=a fitted"},
      {{"--name", "bad", "--bogus"}, "error: unknown option \"--bogus\""},  // the walk first
      {{"--name", "bad", "--name", "a"}, "error: --name: \"bad\" is not good"},
      {{"--help", "--name", "bad"}, "error: --name: \"bad\" is not good"},
      {{"unfit"}, "error: does not fit"},
      // With help or version the options need not fit, nor the positionals be few.
      {{"--flag", "unfit", "more", "--help"}, "--flag= unfitted help"},
      {{"--version", "unfit"}, "unfitted version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    EXPECT_EQ(read(c.args), c.expected);
  }
}

TEST(ProgressLine, ReplacesItselfAtMostEveryQuarterSecondAndEndsWithANewline) {
  std::ostringstream out;
  ProgressLine line(out, true);
  std::string shown;
  for (double elapsed : {0.0, 0.1, 0.25, 0.3, 0.49, 0.5, 2.0, 2.1}) {
    if (line.due(elapsed)) {
      line.show(std::to_string(int(elapsed * 100)));
      shown += std::to_string(int(elapsed * 100)) + " ";
    }
  }
  line.finish("end");
  EXPECT_EQ(shown, "25 50 200 ");
  EXPECT_EQ(out.str(), "\r\033[K25\r\033[K50\r\033[K200\r\033[Kend\n");

  // Where the console takes no escape sequences, spaces wipe what a longer line left.
  std::ostringstream plain;
  ProgressLine spaces(plain, true, LineRewrite::Spaces);
  for (double elapsed : {0.25, 0.5, 0.75}) {
    if (spaces.due(elapsed)) spaces.show(elapsed == 0.5 ? "a" : "12345");
  }
  spaces.finish("xyz");
  EXPECT_EQ(plain.str(), "\r12345\ra    \r12345\rxyz  \n");

  std::ostringstream quiet_out;
  ProgressLine quiet(quiet_out, false);
  EXPECT_FALSE(quiet.due(10.0));
  quiet.show("x");
  quiet.finish("x");
  EXPECT_EQ(quiet_out.str(), "");
}

}  // namespace
}  // namespace skyvane
