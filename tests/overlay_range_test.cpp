// SPDX-License-Identifier: GPL-3.0-or-later
// The stretch of a recording an overlay video shows, on hand-made laps round a square
// whose times are exact.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "analysis/overlay_range.h"
#include "tests/support/square_laps.h"

namespace skyvane::test {
namespace {

// Flight 1: laps of 20 s (split at 8 s) and 18 s (split at 7 s) from SimTime 1; flight 2:
// one lap of 25 s.
SkyvaneCsv two_flights() {
  // Laps start at SimTime 1, so flight 1 has its laps at 1-21 and 21-39, and flight 2 at 1-26. The
  // spans expected below, 0 to 40 and up to 27, include a second around the laps. The second
  // flight starts ten minutes after the first.
  const std::string text = RecordingText()
                               .flight({.laps = {{20, 8}, {18, 7}}})
                               .flight({.laps = {{25, 10}}, .start_ms = DAY_1_NOON_MS + 600000})
                               .text();
  return std::get<SkyvaneCsv>(parse_skyvane_csv(text, "laps.csv"));
}

// Only the text is judged here, without a recording. Flights and laps count from 1, times without
// a flight belong to flight 1, and an end must lie after its start. Exponents, signs and missing
// or extra parts are refused.
TEST(OverlayRange, ReadsFlightsLapsAndTimes) {
  using K = OverlayRange::Kind;
  const struct {
    const char* text;
    std::optional<OverlayRange> range;
  } cases[] = {
      {"2", OverlayRange{K::Flight, 2, 0, 0, 0}},
      {"2.3", OverlayRange{K::Lap, 2, 3, 0, 0}},
      {"12.5:40", OverlayRange{K::Times, 1, 0, 12.5, 40}},
      {"3:0:7.25", OverlayRange{K::Times, 3, 0, 0, 7.25}},
      {"0", std::nullopt},
      {"1.0", std::nullopt},
      {"40:12", std::nullopt},
      {"5:5", std::nullopt},
      {"-1:4", std::nullopt},
      {"1:2:3:4", std::nullopt},
      {"", std::nullopt},
      {"1e3:2e3", std::nullopt},
      {"x", std::nullopt},
      {"0:1:2", std::nullopt},
      {"1:", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_overlay_range(c.text), c.range);
  }
}

TEST(OverlayRange, FindsTheSpanOrSaysWhatIsMissing) {
  const SkyvaneCsv csv = two_flights();
  const auto flights = split_flights(csv);
  const LapTable laps = find_laps(csv, flights, square_course(0));
  const struct {
    const char* range;
    bool with_laps;
    double from, to;
    const char* says;  // the failure's words, "" for a span
  } cases[] = {
      {"1", true, 0, 40, ""},
      {"1.2", true, 21, 39, ""},
      {"2.1", false, 0, 0, "needs the course's gates"},
      {"2.1", true, 1, 26, ""},
      {"1.3", true, 0, 0, "no timed lap 1.3"},
      {"3", true, 0, 0, "the recording has 2 flights"},
      {"1:5:9.5", true, 5, 9.5, ""},
      {"2:20:99", true, 20, 27, ""},
      {"2:90:99", true, 0, 0, "runs from SimTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // A null lap table stands for a recording without gates, which only a request for a lap minds.
    // The parsed range is used unchecked, so each text in the table must be a valid one.
    const auto span = find_overlay_span(*parse_overlay_range(c.range), csv, flights,
                                        c.with_laps ? &laps : nullptr);
    // An empty text means that a span is expected; otherwise the result must hold a message
    // containing these words.
    if (*c.says) {
      ASSERT_TRUE(std::holds_alternative<std::string>(span));
      EXPECT_NE(std::get<std::string>(span).find(c.says), std::string::npos)
          << std::get<std::string>(span);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<OverlaySpan>(span)) << std::get<std::string>(span);
    EXPECT_DOUBLE_EQ(std::get<OverlaySpan>(span).from_s, c.from);
    EXPECT_DOUBLE_EQ(std::get<OverlaySpan>(span).to_s, c.to);
  }
  // A part of a frame counts as a whole one: 18 s at 30 gives 540, 0.01 s at 60 is 0.6 and gives
  // 1, and 1.0001 s is 60.006 and gives 61.
  EXPECT_EQ(overlay_frame_count(OverlaySpan{1, 21, 39}, 30), 540u);
  EXPECT_EQ(overlay_frame_count(OverlaySpan{1, 0, 0.01}, 60), 1u);
  EXPECT_EQ(overlay_frame_count(OverlaySpan{1, 0, 1.0001}, 60), 61u);
}

}  // namespace
}  // namespace skyvane::test
