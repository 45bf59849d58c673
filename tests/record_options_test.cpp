// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/record/record_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "recording/csv_recorder.h"

namespace skyvane::record {
namespace {

// Checks how a command line becomes either a RecordOptions or an OptionsError carrying a message.
// Both table tests feed argument lists through parse and look at which side of the variant comes
// back: one compares the options field by field, the other compares the exact message. A third
// test pins the defaults as literal values and walks RATE_CHOICES, so the rates offered, the rates
// accepted and the rates the recorder can read stay in step. Arguments are given without a program
// name, and taking a vector lets a test pass a plain braced list.
std::variant<RecordOptions, OptionsError> parse(const std::vector<std::string_view>& args) {
  return parse_record_options(args);
}

// Several cases fix rules that are easy to break: a repeated option keeps its last value (rate 5,
// then 20, gives 20), options may follow the file name, "--" lets a name begin with a dash, and
// help or version wins even when two file names would otherwise be refused. Overlay options are
// accepted before --overlay itself, so that dependency can only be judged once the whole line has
// been read.
TEST(RecordOptions, CommandLinesThatAreRead) {
  struct Case {
    std::vector<std::string_view> args;
    // Fields a case leaves out keep the defaults of RecordOptions, so each case also checks that
    // its arguments did not disturb those other compared fields.
    RecordOptions expected;
  } cases[] = {
      {{"out.csv"}, {.file = "out.csv"}},
      {{"--ip", "192.168.1.20", "--port", "9002", "--rate", "50", "--count", "500", "--duration",
        "2.5", "out.csv"},
       {.ip = "192.168.1.20",
        .port = "9002",
        .rate = "50",
        .count = 500,
        .duration = 2.5,
        .file = "out.csv"}},
      {{"--ip=", "--port=9002", "--rate=max", "--count=1", "--duration=0.001", "out.csv"},
       {.ip = "",
        .port = "9002",
        .rate = std::string(RATE_UNLIMITED),
        .count = 1,
        .duration = 0.001,
        .file = "out.csv"}},
      // The port goes to the listener as typed: it trims and reads it as the window does.
      {{"--port", " 9003 ", "out.csv"}, {.port = " 9003 ", .file = "out.csv"}},
      {{"--port", "abc", "out.csv"}, {.port = "abc", .file = "out.csv"}},
      {{"--ip", " localhost ", "out.csv"}, {.ip = " localhost ", .file = "out.csv"}},
      {{"out.csv", "--rate", "1"}, {.rate = "1", .file = "out.csv"}},
      {{"--count", "18446744073709551615", "out.csv"},
       {.count = 18446744073709551615ULL, .file = "out.csv"}},
      {{"--", "-odd name.csv"}, {.file = "-odd name.csv"}},
      {{"--rate", "5", "--rate", "20", "out.csv"}, {.rate = "20", .file = "out.csv"}},
      {{"--rate", "2", "out.csv"}, {.rate = "2", .file = "out.csv"}},
      {{"--help"}, {.help = true}},
      {{"-h", "a.csv", "b.csv"}, {.help = true}},
      {{"--version"}, {.version = true}},
      {{"--version", "a.csv", "b.csv"}, {.version = true}},
      {{"--overlay", "out.csv"}, {.file = "out.csv", .overlay = true}},
      {{"out.csv", "--overlay-port", "9999", "--overlay"},
       {.file = "out.csv", .overlay = true, .overlay_port = 9999}},
      {{"--overlay", "--overlay-port=0", "--overlay-lan", "out.csv"},
       {.file = "out.csv", .overlay = true, .overlay_port = 0, .overlay_lan = true}},
      {{"--overlay-port", "65535", "--overlay", "out.csv"},
       {.file = "out.csv", .overlay = true, .overlay_port = 65535}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (std::string_view a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const auto result = parse(c.args);
    // A refused line is reported and skipped, since std::get below would throw on an error and the
    // remaining cases would never run.
    if (const auto* error = std::get_if<OptionsError>(&result)) {
      ADD_FAILURE() << error->message;
      continue;
    }
    const auto& o = std::get<RecordOptions>(result);
    EXPECT_EQ(o.ip, c.expected.ip);
    EXPECT_EQ(o.port, c.expected.port);
    EXPECT_EQ(o.rate, c.expected.rate);
    // Both sides are optionals: an unset count equals only another unset count, so a stray 0 would
    // fail here. The largest count in the table is 2^64 - 1; one more is among the refused lines.
    EXPECT_EQ(o.count, c.expected.count);
    EXPECT_EQ(o.duration, c.expected.duration);
    EXPECT_EQ(o.file, c.expected.file);
    EXPECT_EQ(o.help, c.expected.help);
    EXPECT_EQ(o.version, c.expected.version);
    EXPECT_EQ(o.overlay, c.expected.overlay);
    EXPECT_EQ(o.overlay_port, c.expected.overlay_port);
    EXPECT_EQ(o.overlay_lan, c.expected.overlay_lan);
  }
}

// The defaults are spelled out here because the table above takes its own from RecordOptions and
// would follow a changed default without failing.
TEST(RecordOptions, DefaultsAreTheWindows) {
  const auto o = std::get<RecordOptions>(parse({"out.csv"}));
  EXPECT_EQ(o.ip, "127.0.0.1");
  EXPECT_EQ(o.port, "9001");
  EXPECT_EQ(o.rate, "10");
  EXPECT_FALSE(o.count.has_value());
  EXPECT_FALSE(o.duration.has_value());
  // Every rate the window offers is one the command line takes, under its own text or
  // "max" for the one without a limit, and one the recorder takes.
  for (std::string_view choice : RATE_CHOICES) {
    SCOPED_TRACE(choice);
    const std::string_view typed = choice == RATE_UNLIMITED ? "max" : choice;
    const auto result = parse({"--rate", typed, "out.csv"});
    // Stops before the std::get below could throw. The message is built only on failure, when the
    // variant does hold an OptionsError.
    ASSERT_TRUE(std::holds_alternative<RecordOptions>(result))
        << std::get<OptionsError>(result).message;
    // The stored rate is the window's text, not the typed one: "max" comes back as RATE_UNLIMITED,
    // while "20" comes back unchanged.
    EXPECT_EQ(std::get<RecordOptions>(result).rate, choice);
    EXPECT_TRUE(RateSetting::parse(choice).has_value());
  }
  // The list leaves out the unlimited choice. A change to the rates has to be repeated here and in
  // the refusal text of the next test.
  EXPECT_EQ(record_rates_text(), "1, 2, 5, 10, 20 or 50");
  EXPECT_NE(record_help_text().find(record_rates_text()), std::string::npos);
}

// A value that starts with a dash still belongs to the option before it: "--count -3" is refused
// as a bad count, not as an unknown option "-3".
TEST(RecordOptions, CommandLinesThatAreRefused) {
  // Shared ending of the rate messages. Each case puts the option and the quoted value in front,
  // so "7" gives --rate: "7" is not a rate, followed by the list.
  const std::string rate = " is not a rate (1, 2, 5, 10, 20 or 50 rows a second, or max)";
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{}, "no CSV file to write given (see --help)"},
      {{"--rate", "max"}, "no CSV file to write given (see --help)"},
      {{"a.csv", "b.csv"}, "unexpected argument \"b.csv\""},
      {{"a.csv", "--", "b.csv"}, "unexpected argument \"b.csv\""},
      {{""}, "\"\" is not a file name"},
      {{"--bogus", "out.csv"}, "unknown option \"--bogus\""},
      {{"-x", "out.csv"}, "unknown option \"-x\""},
      {{"-"}, "\"-\" is not a file name: the rows go to a file (./- names one called -)"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version=yes"}, "--version takes no value"},
      {{"out.csv", "--port"}, "--port needs a value"},
      {{"out.csv", "--ip"}, "--ip needs a value"},
      {{"--rate", "7", "out.csv"}, "--rate: \"7\"" + rate},
      {{"--rate", "Max (Unlimited)", "out.csv"}, "--rate: \"Max (Unlimited)\"" + rate},
      {{"--rate=MAX", "out.csv"}, "--rate: \"MAX\"" + rate},
      {{"--rate", "10.0", "out.csv"}, "--rate: \"10.0\"" + rate},
      {{"--rate=", "out.csv"}, "--rate: \"\"" + rate},
      {{"--count", "0", "out.csv"}, "--count: \"0\" is not a count of rows (1 or more)"},
      {{"--count", "-3", "out.csv"}, "--count: \"-3\" is not a count of rows (1 or more)"},
      {{"--count", "2.5", "out.csv"}, "--count: \"2.5\" is not a count of rows (1 or more)"},
      {{"--count", "+5", "out.csv"}, "--count: \"+5\" is not a count of rows (1 or more)"},
      {{"--count", "18446744073709551616", "out.csv"},
       "--count: \"18446744073709551616\" is not a count of rows (1 or more)"},
      {{"--duration", "0", "out.csv"}, "--duration: \"0\" is not a duration in seconds (above 0)"},
      {{"--duration", "-1", "out.csv"},
       "--duration: \"-1\" is not a duration in seconds (above 0)"},
      {{"--duration", "inf", "out.csv"},
       "--duration: \"inf\" is not a duration in seconds (above 0)"},
      {{"--duration", "nan", "out.csv"},
       "--duration: \"nan\" is not a duration in seconds (above 0)"},
      {{"--duration", "1s", "out.csv"},
       "--duration: \"1s\" is not a duration in seconds (above 0)"},
      {{"--overlay", "--overlay-port", "65536", "out.csv"},
       "--overlay-port: \"65536\" is not a TCP port (0 to 65535)"},
      {{"--overlay", "--overlay-port", "-1", "out.csv"},
       "--overlay-port: \"-1\" is not a TCP port (0 to 65535)"},
      {{"--overlay", "--overlay-port", "0x50", "out.csv"},
       "--overlay-port: \"0x50\" is not a TCP port (0 to 65535)"},
      {{"--overlay", "--overlay-port=", "out.csv"},
       "--overlay-port: \"\" is not a TCP port (0 to 65535)"},
      {{"--overlay=yes", "out.csv"}, "--overlay takes no value"},
      {{"--overlay-port", "9000", "out.csv"}, "--overlay-port needs --overlay"},
      {{"--overlay-lan", "out.csv"}, "--overlay-lan needs --overlay"},
      {{"--gates", "course.gates.json", "out.csv"}, "--gates needs --overlay"},
      {{"--overlay", "--gates=", "out.csv"}, "--gates: \"\" is not a gates file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto result = parse(c.args);
    const auto* error = std::get_if<OptionsError>(&result);
    // Ends the whole test at the first line that is wrongly accepted, because error is null then
    // and the next line reads through it.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, c.message);
  }
}

}  // namespace
}  // namespace skyvane::record
