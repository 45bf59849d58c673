// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/sim_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace skyvane::sim {
namespace {

// Checks how the simulator's command line turns into SimOptions: the defaults, both ways of
// writing a value, the limits of the replay speed, and help and version. Most checks go through
// parsed(), which reports a refused line as a test failure and returns default options, so the
// test runs on to its own checks. Where a refusal is what the test wants, it calls
// parse_sim_options itself and looks for OptionsError.
SimOptions parsed(std::vector<std::string_view> args) {
  auto result = parse_sim_options(args);
  if (auto* error = std::get_if<OptionsError>(&result)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<SimOptions>(result);
}

TEST(SimOptions, DefaultsSendASimulatedFlightToTheWindowsDefaultAddress) {
  const SimOptions o = parsed({});
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 9001);
  EXPECT_EQ(o.rate, 100.0);
  EXPECT_EQ(o.seed, 1U);
  EXPECT_FALSE(o.replay.has_value());
  EXPECT_FALSE(o.duration.has_value());
  EXPECT_FALSE(o.count.has_value());
  EXPECT_FALSE(o.quiet);
  EXPECT_FALSE(o.help);
}

TEST(SimOptions, ValuesAfterASpaceOrAnEqualsSign) {
  const SimOptions o =
      parsed({"--host", "192.168.1.20", "--port=9002", "--rate", "250.5",
              "--seed=18446744073709551615", "--duration", "1.5", "--count=7", "--quiet"});
  EXPECT_EQ(o.host, "192.168.1.20");
  EXPECT_EQ(o.port, 9002);
  EXPECT_EQ(o.rate, 250.5);
  // This is 2^64 - 1, the largest 64-bit value; a seed read through a signed integer or a double
  // would not survive.
  EXPECT_EQ(o.seed, 18446744073709551615ULL);
  EXPECT_EQ(o.duration, 1.5);
  EXPECT_EQ(o.count, 7U);
  EXPECT_TRUE(o.quiet);
}

TEST(SimOptions, ReplaySpeeds) {
  struct Case {
    const char* text;
    std::optional<double> speed;
  } cases[] = {{"1", 1.0},  {"0.25", 0.25}, {"10", 10.0},
               {"2x", 2.0}, {"4X", 4.0},    {"max", std::nullopt}};
  for (const Case& c : cases) {
    const SimOptions o = parsed({"--replay", "f.csv", "--speed", c.text});
    EXPECT_EQ(o.replay, "f.csv");
    EXPECT_EQ(o.speed, c.speed) << c.text;
  }
  EXPECT_EQ(parsed({"--replay", "f.csv"}).speed, 1.0);
  // 0.24 and 10.01 lie just outside the accepted ends 0.25 and 10 above; "x" has the suffix
  // without a number.
  for (const char* bad : {"0.24", "10.01", "0", "-1", "x", "", "maxx", "inf"}) {
    auto result =
        parse_sim_options(std::vector<std::string_view>{"--replay", "f.csv", "--speed", bad});
    EXPECT_TRUE(std::holds_alternative<OptionsError>(result)) << bad;
  }
}

TEST(SimOptions, HelpAndVersionWinWhereverTheyStand) {
  struct Case {
    std::vector<std::string_view> args;
    bool help, version;
  } cases[] = {
      {{"--port", "9002", "--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      // Not refused for options that only clash with each other.
      {{"--replay", "f.csv", "--rate", "50", "--version"}, false, true},
      {{"--version", "--help"}, true, true},
  };
  for (const Case& c : cases) {
    const SimOptions o = parsed(c.args);
    EXPECT_EQ(o.help, c.help) << c.args.back();
    EXPECT_EQ(o.version, c.version) << c.args.back();
  }
  // A flag that takes no value is refused when given one, even --version, which otherwise wins.
  EXPECT_TRUE(std::holds_alternative<OptionsError>(
      parse_sim_options(std::vector<std::string_view>{"--version=1"})));
}

}  // namespace
}  // namespace skyvane::sim
