// SPDX-License-Identifier: GPL-3.0-or-later
// Lap and split times as SubRip subtitles, on hand-made laps whose crossings sit on rows
// with exact Timestamps.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "analysis/lap_subtitles.h"
#include "tests/support/square_laps.h"

namespace skyvane::test {
namespace {

TEST(LapSubtitles, TimesMatchTheLapsOnEitherClock) {
  // Laps of 20 s (split at 8 s) and 18 s (split at 7 s), the first starting at SimTime
  // 1 s, the recording's first row at DAY_1_NOON_MS.
  const std::string text = RecordingText().flight({.laps = {{20, 8}, {18, 7}}}).text();
  const SkyvaneCsv csv = std::get<SkyvaneCsv>(parse_skyvane_csv(text, "laps.csv"));
  const LapTable laps = find_laps(csv, square_course(0));
  ASSERT_EQ(laps.laps.size(), 2u);

  const std::string from_recording =
      "1\r\n00:00:09,000 --> 00:00:13,000\r\nLap 1.1  S1  8.000\r\n\r\n"
      "2\r\n00:00:21,000 --> 00:00:25,000\r\nLap 1.1  20.000  +2.000\r\n\r\n"
      "3\r\n00:00:28,000 --> 00:00:32,000\r\nLap 1.2  S1  7.000\r\n\r\n"
      "4\r\n00:00:39,000 --> 00:00:43,000\r\nLap 1.2  18.000  best\r\n\r\n";
  EXPECT_EQ(lap_subtitles(csv, laps, std::nullopt), from_recording);

  // A video started 23.5 s into the recording: what ended before it is left out, what
  // still shows then starts with it.
  const std::string on_video =
      "1\r\n00:00:00,000 --> 00:00:01,500\r\nLap 1.1  20.000  +2.000\r\n\r\n"
      "2\r\n00:00:04,500 --> 00:00:08,500\r\nLap 1.2  S1  7.000\r\n\r\n"
      "3\r\n00:00:15,500 --> 00:00:19,500\r\nLap 1.2  18.000  best\r\n\r\n";
  EXPECT_EQ(lap_subtitles(csv, laps, DAY_1_NOON_MS + 23500), on_video);

  EXPECT_EQ(lap_subtitles(csv, LapTable{}, std::nullopt), "");
}

TEST(LapSubtitles, CloseEntriesEndWhereTheNextBegins) {
  // A 2 s sector: the split's entry gives way to the lap's end before its hold runs out.
  const std::string text = RecordingText().flight({.laps = {{3, 1}}}).text();
  const SkyvaneCsv csv = std::get<SkyvaneCsv>(parse_skyvane_csv(text, "laps.csv"));
  const std::string srt = lap_subtitles(csv, find_laps(csv, square_course(0)), std::nullopt);
  EXPECT_NE(srt.find("00:00:02,000 --> 00:00:04,000\r\nLap 1.1  S1  1.000"), std::string::npos)
      << srt;
  EXPECT_EQ(subtitle_time(3723456), "01:02:03,456");
}

}  // namespace
}  // namespace skyvane::test
