// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/sync/clock_guess.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace skyvane::video {
namespace {

// Turns what is known of a video file into guesses of its start in epoch milliseconds, each with
// its margin of error. clock_guesses tries the creation time, the name and the modification time
// in that order and sorts what it gets by margin; best_clock_guess takes the front. A name has to
// pass fits_shape before local_ms reads its numbers. Nothing is kept between calls.
constexpr std::int64_t MKV_CREATION_UNCERTAINTY_MS = 500;
constexpr std::int64_t MP4_CREATION_UNCERTAINTY_MS = 1500;
constexpr std::int64_t FILE_NAME_UNCERTAINTY_MS = 1500;
constexpr std::int64_t FILE_TIME_UNCERTAINTY_MS = 3000;

// "YYYY-MM-DD?hh-mm-ss": 19 characters, the 11th one of ' ', '_' or 'T'.
constexpr std::string_view SHAPE = "dddd-dd-dd?dd-dd-dd";

bool digit(char c) { return c >= '0' && c <= '9'; }

// Expects digits only, which fits_shape has established for the fields local_ms cuts out.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// s must hold at least SHAPE.size() characters, since s[i] is read without a length check.
bool fits_shape(std::string_view s) {
  for (std::size_t i = 0; i < SHAPE.size(); ++i) {
    const char want = SHAPE[i];
    if (want == 'd' && !digit(s[i])) return false;
    if (want == '-' && s[i] != '-') return false;
    if (want == '?' && s[i] != ' ' && s[i] != '_' && s[i] != 'T') return false;
  }
  return true;
}

std::optional<std::int64_t> local_ms(std::string_view s) {
  using namespace std::chrono;
  const year_month_day date{year{number(s.substr(0, 4))},
                            month{static_cast<unsigned>(number(s.substr(5, 2)))},
                            day{static_cast<unsigned>(number(s.substr(8, 2)))}};
  const int hh = number(s.substr(11, 2));
  const int mm = number(s.substr(14, 2));
  const int ss = number(s.substr(17, 2));
  // date.ok() turns down a month 13 or a 30 February. A second of 60 passes and runs into the next
  // minute: 22-15-60 gives the same value as 22-16-00.
  if (!date.ok() || hh > 23 || mm > 59 || ss > 60) return std::nullopt;
  const auto days = sys_days{date}.time_since_epoch().count();
  // 1970-01-02 03-04-05 is day 1: 27 hours, 1624 minutes, so 97,440,000 + 5,000 = 97,445,000 ms.
  return ((static_cast<std::int64_t>(days) * 24 + hh) * 60 + mm) * 60'000 +
         static_cast<std::int64_t>(ss) * 1000;
}

}  // namespace

std::optional<ClockGuess> guess_from_file_name(std::string_view file_name,
                                               std::int64_t utc_offset_ms) {
  // The name alone: a folder may carry a date of its own.
  const auto slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  // On a shorter name the unsigned subtraction below would wrap around to a huge start position.
  if (file_name.size() < SHAPE.size()) return std::nullopt;
  // The last date in the name: OBS puts its prefix ("Replay ") before it.
  for (std::size_t at = file_name.size() - SHAPE.size() + 1; at-- > 0;) {
    const std::string_view s = file_name.substr(at, SHAPE.size());
    if (!fits_shape(s)) continue;
    // A longer run of digits around it is some other number, not this date.
    const bool digit_before = at > 0 && digit(file_name[at - 1]);
    const bool digit_after =
        at + SHAPE.size() < file_name.size() && digit(file_name[at + SHAPE.size()]);
    if (digit_before || digit_after) continue;
    const auto local = local_ms(s);
    // Digits of the right shape but no real date do not end the search: an earlier match may still
    // do.
    if (!local) continue;
    // Local time less the zone's offset is UTC: 22-15-03 at +3,600,000 becomes 21:15:03.
    return ClockGuess{*local - utc_offset_ms, FILE_NAME_UNCERTAINTY_MS, "file name"};
  }
  return std::nullopt;
}

ClockGuess guess_from_creation_time(std::int64_t creation_ms, CreationPrecision precision) {
  return {creation_ms,
          precision == CreationPrecision::MILLISECONDS ? MKV_CREATION_UNCERTAINTY_MS
                                                       : MP4_CREATION_UNCERTAINTY_MS,
          "creation time"};
}

ClockGuess guess_from_file_time(std::int64_t modified_ms, std::int64_t duration_ms) {
  return {modified_ms - duration_ms, FILE_TIME_UNCERTAINTY_MS, "file time"};
}

std::vector<ClockGuess> clock_guesses(const VideoClockFacts& facts) {
  std::vector<ClockGuess> out;
  // Pushed before the name's guess: at SECONDS precision both carry 1500 ms, and the sort below
  // keeps their order.
  if (facts.creation_ms) {
    out.push_back(guess_from_creation_time(*facts.creation_ms, facts.creation_precision));
  }
  if (auto g = guess_from_file_name(facts.file_name, facts.utc_offset_ms)) {
    out.push_back(std::move(*g));
  }
  if (facts.modified_ms && facts.duration_ms) {
    out.push_back(guess_from_file_time(*facts.modified_ms, *facts.duration_ms));
  }
  // Stable: of two equally certain guesses, the container's own comes first.
  std::stable_sort(out.begin(), out.end(), [](const ClockGuess& a, const ClockGuess& b) {
    return a.uncertainty_ms < b.uncertainty_ms;
  });
  return out;
}

std::optional<ClockGuess> best_clock_guess(const VideoClockFacts& facts) {
  auto all = clock_guesses(facts);
  // front() on an empty vector is undefined, so this check has to come first.
  if (all.empty()) return std::nullopt;
  return std::move(all.front());
}

}  // namespace skyvane::video
