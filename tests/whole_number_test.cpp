// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/whole_number.h"

#include <gtest/gtest.h>

namespace skyvane {
namespace {

// Results are compared as text because the thirty-digit row exceeds any built-in integer type. A
// sign is kept only for a nonzero negative, so "-0" and "+0" both give "0".
TEST(WholeNumber, Parses) {
  struct Case {
    const char* text;
    const char* canonical;  // nullptr: not a whole number
  };
  const Case cases[] = {
      {"9001", "9001"},
      {" 9001 ", "9001"},
      {"\t9001\n", "9001"},
      {"+9001", "9001"},
      {"0009001", "9001"},
      {"-1", "-1"},
      {"-0", "0"},
      {"+0", "0"},
      {"000", "0"},
      {"70000", "70000"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"", nullptr},
      {"   ", nullptr},
      {"+", nullptr},
      {"-", nullptr},
      {"9001x", nullptr},
      {"90.01", nullptr},
      {"0x10", nullptr},
      {"9 001", nullptr},
      {"abc", nullptr},
      {"+-1", nullptr},
      {"1e3", nullptr},
      {"9_001", nullptr},
  };
  for (const auto& c : cases) {
    // The quotes make the empty and blank rows visible in a failure message.
    SCOPED_TRACE('"' + std::string(c.text) + '"');
    const auto n = parse_whole_number(c.text);
    if (c.canonical == nullptr) {
      EXPECT_FALSE(n.has_value());
    } else {
      // A failed expectation lets the loop go on to the next row, so the guard below is needed
      // before n is read.
      EXPECT_TRUE(n.has_value());
      if (n) {
        EXPECT_EQ(n->to_string(), c.canonical);
      }
    }
  }
}

TEST(WholeNumber, PortRange) {
  EXPECT_EQ(parse_whole_number("65535")->in_range(0, 65535), 65535);
  EXPECT_EQ(parse_whole_number("0")->in_range(0, 65535), 0);
  EXPECT_FALSE(parse_whole_number("65536")->in_range(0, 65535));
  EXPECT_FALSE(parse_whole_number("-1")->in_range(0, 65535));
  // Twenty nines exceed 64 bits: the text still parses, and the range check must refuse it instead
  // of wrapping.
  EXPECT_FALSE(parse_whole_number("99999999999999999999")->in_range(0, 65535));
}

}  // namespace
}  // namespace skyvane
