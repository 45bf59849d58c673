// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/summary_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/flat_json.h"

namespace skyvane::review {
namespace {

// Checks the two ways flight summaries are written out: JSON for programs, which must give back
// each number bit for bit, and an aligned text table for people, which rounds. One pair of made-up
// flights feeds both the JSON test and the alignment test, the first flight holding awkward
// numbers and the second leaving most figures unset. The last test builds its own summaries and
// checks that the table scales charge and throttle to percent while JSON does not. This list fixes
// the JSON key order and runs parallel to the array of expected values, so a key added, dropped or
// moved here needs the same change there.
const std::vector<std::string> KEYS = {"flight",         "rows",
                                       "sim_time_start", "sim_time_end",
                                       "duration_s",     "distance_flown_m",
                                       "top_speed_mps",  "top_speed_kmh",
                                       "max_altitude_m", "max_distance_from_start_m",
                                       "min_voltage_v",  "charge_used",
                                       "mean_throttle",  "peak_gyro_dps"};

std::vector<FlightSummary> two_flights() {
  FlightSummary a;
  a.flight = 1;
  a.rows = 4;
  a.sim_time_start = 0.1;
  // At this size neighbouring doubles lie far more than 0.1 apart, so the duration below rounds
  // back to 1e21 itself.
  a.sim_time_end = 1e21;
  a.duration = 1e21 - 0.1;
  a.distance_flown = 0.1 + 0.2;  // needs all 17 digits
  // The smallest positive double; a writer that rounds to a fixed number of decimals would turn it
  // into 0.
  a.top_speed_mps = 5e-324;
  // Equal to 0.0 under ==, so only the comparison of bits in the JSON test notices a lost sign.
  a.top_speed_kmh = -0.0;
  a.max_altitude = 123456.789;
  a.max_distance_from_start = 2.0 / 3.0;
  a.min_voltage = 16.8;
  a.charge_used = 0.25;
  a.mean_throttle = 0.5;
  a.peak_gyro = std::numeric_limits<double>::max();
  FlightSummary b;
  b.flight = 2;
  b.rows = 1;
  b.sim_time_start = 3.0;
  b.sim_time_end = 3.0;
  // Zero is a figure, unlike the ones left unset after it: the JSON must hold 0 here but no value
  // for those.
  b.duration = 0.0;
  return {a, b};
}

TEST(SummaryJson, KeysInOrderAndNumbersThatReadBackExactly) {
  const auto flights = two_flights();
  const auto parsed = test::FlatJson::parse(summary_json(flights));
  ASSERT_TRUE(parsed.has_value()) << summary_json(flights);
  ASSERT_EQ(parsed->size(), 2U);
  for (std::size_t k = 0; k < 2; ++k) {
    const test::JsonObject& o = (*parsed)[k];
    ASSERT_EQ(o.size(), KEYS.size());
    for (std::size_t i = 0; i < KEYS.size(); ++i) EXPECT_EQ(o[i].first, KEYS[i]);
    const FlightSummary& f = flights[k];
    // In the order of KEYS. The two counts become doubles because they are compared with parsed
    // numbers.
    const std::optional<double> expected[] = {static_cast<double>(f.flight),
                                              static_cast<double>(f.rows),
                                              f.sim_time_start,
                                              f.sim_time_end,
                                              f.duration,
                                              f.distance_flown,
                                              f.top_speed_mps,
                                              f.top_speed_kmh,
                                              f.max_altitude,
                                              f.max_distance_from_start,
                                              f.min_voltage,
                                              f.charge_used,
                                              f.mean_throttle,
                                              f.peak_gyro};
    for (std::size_t i = 0; i < KEYS.size(); ++i) {
      // Whether a figure is there at all is settled first, since the comparison below dereferences
      // both sides.
      ASSERT_EQ(o[i].second.has_value(), expected[i].has_value()) << KEYS[i];
      if (expected[i]) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*o[i].second),
                  std::bit_cast<std::uint64_t>(*expected[i]))
            << KEYS[i];
      }
    }
  }
  EXPECT_EQ(summary_json({}), "[]\n");
}

TEST(SummaryTable, AlignedColumnsUnderAHeader) {
  const std::string table = summary_table(two_flights());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t nl = table.find('\n', at);
    lines.push_back(table.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_TRUE(lines[0].starts_with("flight  rows")) << lines[0];
  // Right-aligned: every cell ends where its column's title ends. Titles may hold one
  // space; columns are apart by two or more.
  const auto ends = [](const std::string& l, std::size_t gap) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (l[i] != ' ' && (i + 1 == l.size() || l.compare(i + 1, gap, std::string(gap, ' ')) == 0)) {
        out.push_back(i);
      }
    }
    return out;
  };
  ASSERT_EQ(ends(lines[0], 2).size(), 14U);
  EXPECT_EQ(ends(lines[1], 1), ends(lines[0], 2)) << lines[1];
  EXPECT_EQ(ends(lines[2], 1), ends(lines[0], 2)) << lines[2];
  EXPECT_NE(lines[1].find(" 16.80 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" - "), std::string::npos) << "a figure that is none";
  // The peak gyro rate is the last column and unset in the second flight, so its dash ends the
  // line.
  EXPECT_TRUE(lines[2].ends_with(" -")) << lines[2];
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// People read charge and throttle in percent, as the plots and the dashboard show them;
// programs read the fractions the recording holds.
TEST(SummaryTable, ChargeUsedAndThrottleInPercentWhereJsonKeepsFractions) {
  const auto titles = summary_titles();
  const auto at = [&titles](const std::string& title) {
    // A title that is not found gives titles.size(), which the assertions below stop before it is
    // used as an index into the cells.
    return std::size_t(std::find(titles.begin(), titles.end(), title) - titles.begin());
  };
  const std::size_t charge = at("charge used %");
  const std::size_t throttle = at("throttle %");
  ASSERT_LT(charge, titles.size());
  ASSERT_LT(throttle, titles.size());
  struct Case {
    const char* name;
    std::optional<double> charge_used, mean_throttle;
    std::string charge_cell, throttle_cell;
  } cases[] = {
      {"a flight", 0.617, 0.578, "61.7", "57.8"},
      {"full and none", 1.0, 0.0, "100.0", "0.0"},
      {"rounded to a tenth", 0.12345, 0.99951, "12.3", "100.0"},
      {"charge gained", -0.05, 0.5, "-5.0", "50.0"},
      {"no figures", std::nullopt, std::nullopt, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlightSummary f;
    f.flight = 1;
    f.charge_used = c.charge_used;
    f.mean_throttle = c.mean_throttle;
    const auto cells = summary_cells(f);
    EXPECT_EQ(cells[charge], c.charge_cell);
    EXPECT_EQ(cells[throttle], c.throttle_cell);
    const auto parsed = test::FlatJson::parse(summary_json({f}));
    ASSERT_TRUE(parsed.has_value());
    for (const auto& [key, value] : (*parsed)[0]) {
      if (key == "charge_used") {
        // Compares optionals, so in the case without figures both sides must be empty.
        EXPECT_EQ(value, c.charge_used);
      }
      if (key == "mean_throttle") {
        EXPECT_EQ(value, c.mean_throttle);
      }
    }
  }
}

}  // namespace
}  // namespace skyvane::review
