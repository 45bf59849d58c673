// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/clock_guess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace skyvane::video {
namespace {

// 2026-12-31 22:15:03 UTC.
constexpr std::int64_t NEW_YEARS_EVE_MS = 1798755303000;
// Serves twice: as the offset of a zone one hour ahead of UTC, and as part of the 1 h 44 min 57 s
// from the eve's 22:15:03 to midnight.
constexpr std::int64_t HOUR_MS = 3'600'000;

// The offset is taken away from the time in the name: 23-15-03 with HOUR_MS gives 22:15:03 UTC,
// the same start as 22-15-03 with 0.
TEST(VideoSyncClock, ReadsTheStartFromAnObsFileName) {
  struct NameCase {
    const char* name;
    std::int64_t utc_offset_ms;
    std::optional<std::int64_t> start_ms;
  };
  // In the path with two dates, the one in the file's own name counts, not the folder's. The
  // refused names have the right shape but no such month, day or hour, a fifth digit before the
  // year, or colons where dashes belong.
  const NameCase cases[] = {
      {"2026-12-31 22-15-03.mkv", 0, NEW_YEARS_EVE_MS},
      {"2026-12-31_22-15-03.mp4", 0, NEW_YEARS_EVE_MS},
      // Local time in CET, one hour ahead of UTC.
      {"2026-12-31 23-15-03.mkv", HOUR_MS, NEW_YEARS_EVE_MS},
      {"C:\\Users\\pilot\\Videos\\2026-12-31 22-15-03.mkv", 0, NEW_YEARS_EVE_MS},
      {"/home/pilot/2020-01-01 00-00-00/Replay 2026-12-31 22-15-03.mkv", 0, NEW_YEARS_EVE_MS},
      {"2027-01-01 00-00-00.mkv", 0,
       NEW_YEARS_EVE_MS + HOUR_MS + 44 * std::int64_t{60'000} + 57'000},
      {"flight.mkv", 0, std::nullopt},
      {"2026-13-31 22-15-03.mkv", 0, std::nullopt},
      {"2026-02-30 22-15-03.mkv", 0, std::nullopt},
      {"2026-12-31 25-15-03.mkv", 0, std::nullopt},
      {"12026-12-31 22-15-03.mkv", 0, std::nullopt},
      {"2026-12-31 22:15:03.mkv", 0, std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = guess_from_file_name(c.name, c.utc_offset_ms);
    // Both sides must agree before either is dereferenced. A refused name ends its round at the
    // continue.
    ASSERT_EQ(g.has_value(), c.start_ms.has_value());
    if (!g) continue;
    EXPECT_EQ(g->start_ms, *c.start_ms);
    EXPECT_EQ(g->uncertainty_ms, 1500);
    EXPECT_EQ(g->method, "file name");
  }
}

TEST(VideoSyncClock, TakesTheMostCertainGuessTheFileAllows) {
  struct FactsCase {
    const char* name;
    VideoClockFacts facts;
    std::optional<ClockGuess> best;
    // How many guesses the facts yield, the ones that lose to the best included.
    std::size_t count;
  };
  const std::int64_t t = NEW_YEARS_EVE_MS;
  // The first case yields three starts: t + 412 from the creation time, t from the name, and t +
  // 600'000 - 599'000 = t + 1000 from the file time. The smallest uncertainty, 500 ms, wins. In
  // the MP4 case two guesses tie at 1500 ms, so the order of the sources decides.
  const FactsCase cases[] = {
      {"an MKV: its creation time to the ms",
       {"2026-12-31 22-15-03.mkv", 0, t + 412, CreationPrecision::MILLISECONDS, t + 600'000,
        599'000},
       ClockGuess{t + 412, 500, "creation time"},
       3},
      {"an MP4: its creation time before the name, both +-1.5 s",
       {"2026-12-31 22-15-03.mp4", 0, t + 1000, CreationPrecision::SECONDS, std::nullopt,
        std::nullopt},
       ClockGuess{t + 1000, 1500, "creation time"},
       2},
      {"a renamed file with no creation time: its modification time less its length",
       {"flight.mkv", 0, std::nullopt, CreationPrecision::SECONDS, t + 600'250, 600'000},
       ClockGuess{t + 250, 3000, "file time"},
       1},
      {"the name before the file time",
       {"2026-12-31 22-15-03.mkv", 0, std::nullopt, CreationPrecision::SECONDS, t + 9'000, 5'000},
       ClockGuess{t, 1500, "file name"},
       2},
      {"a modification time without a duration says nothing",
       {"flight.mkv", 0, std::nullopt, CreationPrecision::SECONDS, t, std::nullopt},
       std::nullopt,
       0},
  };
  for (const FactsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clock_guesses(c.facts).size(), c.count);
    const auto best = best_clock_guess(c.facts);
    ASSERT_EQ(best.has_value(), c.best.has_value());
    if (!best) continue;
    EXPECT_EQ(best->start_ms, c.best->start_ms);
    EXPECT_EQ(best->uncertainty_ms, c.best->uncertainty_ms);
    EXPECT_EQ(best->method, c.best->method);
  }
}

}  // namespace
}  // namespace skyvane::video
