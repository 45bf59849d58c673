// SPDX-License-Identifier: GPL-3.0-or-later
// The forwarding targets as typed on the command line: what is taken, and what is
// refused with which words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telemetry/forward_target.h"

namespace skyvane {
namespace {

// Both tests run tables of typed values through add_forward_option, which returns nullopt and
// appends a ForwardTarget, or returns the complete refusal message. The first test gathers its
// cases in one vector and compares them by index, so it relies on targets being appended in call
// order. The second gives each case an empty vector and runs its table under both options.
TEST(ForwardTarget, TakesHostsAddressesAndBracketedIPv6InTheOrderGiven) {
  struct Case {
    std::string_view option;
    std::string_view value;
    // Kept without brackets but with any zone: "[fe80::1%eth0]:65535" gives "fe80::1%eth0", and
    // text() puts the brackets back.
    std::string host;
    std::string shown;  // as the start and end lines name it
    ForwardKind kind;
    // Both ends of the range, 1 and 65535, are taken. Leading zeros are dropped, so "0020777" is
    // port 20777 and is shown that way.
    std::uint16_t port;
  } cases[] = {
      {FORWARD_OPTION, "127.0.0.1:20777", "127.0.0.1", "127.0.0.1:20777", ForwardKind::Raw, 20777},
      {FORWARD_JSON_OPTION, "localhost:9870", "localhost", "localhost:9870", ForwardKind::Json,
       9870},
      {FORWARD_OPTION, "[::1]:1", "::1", "[::1]:1", ForwardKind::Raw, 1},
      {FORWARD_OPTION, "[fe80::1%eth0]:65535", "fe80::1%eth0", "[fe80::1%eth0]:65535",
       ForwardKind::Raw, 65535},
      {FORWARD_JSON_OPTION, "motion-seat.local:0020777", "motion-seat.local",
       "motion-seat.local:20777", ForwardKind::Json, 20777},
  };
  std::vector<ForwardTarget> targets;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::string(c.value));
    EXPECT_EQ(add_forward_option(targets, c.option, c.value), std::nullopt);
  }
  // Must stop the test on a mismatch: the loop below indexes cases by the size of targets.
  ASSERT_EQ(targets.size(), std::size(cases));
  for (std::size_t k = 0; k < targets.size(); ++k) {
    SCOPED_TRACE(cases[k].value);
    EXPECT_EQ(targets[k].kind, cases[k].kind);
    EXPECT_EQ(targets[k].host, cases[k].host);
    EXPECT_EQ(targets[k].port, cases[k].port);
    EXPECT_EQ(targets[k].text(), cases[k].shown);
  }
}

TEST(ForwardTarget, AWrongTextIsRefusedWithWhatIsWrongAndAddsNothing) {
  struct Case {
    std::string_view value;
    // Only the part in parentheses. "::1:20777" is refused, not split at its last colon, and the
    // twenty-digit port exceeds 64 bits yet must get the same range message, not wrap round.
    std::string reason;
  } cases[] = {
      {"", "nothing given"},
      {"localhost", "no port after the host"},
      {"localhost:", "no port after the colon"},
      {":20777", "no host before the port"},
      {"localhost:abc", "the port must be a number from 1 to 65535"},
      {"localhost:-1", "the port must be a number from 1 to 65535"},
      {"localhost:+20777", "the port must be a number from 1 to 65535"},
      {"localhost: 20777", "the port must be a number from 1 to 65535"},
      {"localhost:20777 ", "the port must be a number from 1 to 65535"},
      {"localhost:0", "the port must be a number from 1 to 65535"},
      {"localhost:65536", "the port must be a number from 1 to 65535"},
      {"localhost:99999999999999999999", "the port must be a number from 1 to 65535"},
      {"::1:20777", "an IPv6 address goes in brackets, as [::1]:20777"},
      {"[::1:20777", "no closing bracket"},
      {"[::1]", "no port after the host"},
      {"[::1]20777", "a colon must follow the bracket"},
      {"[::1]:", "no port after the colon"},
      {"[]:20777", "no host before the port"},
      {"[127.0.0.1]:20777", "brackets hold an IPv6 address only"},
  };
  for (const std::string_view option : {FORWARD_OPTION, FORWARD_JSON_OPTION}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(option) + " \"" + std::string(c.value) + "\"");
      std::vector<ForwardTarget> targets;
      // The value is quoted exactly as typed, so "localhost:20777 " keeps its trailing space.
      EXPECT_EQ(add_forward_option(targets, option, c.value),
                std::string(option) + ": \"" + std::string(c.value) + "\" is not HOST:PORT (" +
                    c.reason + ")");
      EXPECT_TRUE(targets.empty());
    }
  }
}

}  // namespace
}  // namespace skyvane
