// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the video starts on the recording's clock, guessed from what the file tells
// before any picture is looked at: the offset fit searches around the best guess,
// as wide as that guess is uncertain. Pure functions of the facts the caller read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyvane::video {

struct ClockGuess {
  std::int64_t start_ms = 0;        // the video's first frame, ms since the Unix epoch
  std::int64_t uncertainty_ms = 0;  // +- this
  std::string method;               // "creation time", "file name", "file time"
};

// OBS names a recording by its local start time to the second, "2026-12-31 22-15-03.mkv"
// (or with '_' or 'T' between date and time); anything may come before the date and
// after the time. `utc_offset_ms` is the local zone's offset from UTC at that time
// (+3,600,000 for CET). OBS's name is sometimes a second off, hence +-1.5 s.
std::optional<ClockGuess> guess_from_file_name(std::string_view file_name,
                                               std::int64_t utc_offset_ms);

// The container's creation time: MKV keeps milliseconds (+-0.5 s), MP4 whole seconds
// (+-1.5 s).
enum class CreationPrecision { MILLISECONDS, SECONDS };
ClockGuess guess_from_creation_time(std::int64_t creation_ms, CreationPrecision precision);

// The file was last written as the recording ended: its modification time less the
// video's duration (+-3 s, for the muxer's last flush and the file system's clock).
ClockGuess guess_from_file_time(std::int64_t modified_ms, std::int64_t duration_ms);

// What the caller knows about the file; each fact is tried when present.
struct VideoClockFacts {
  std::string file_name;  // the name alone or a whole path
  std::int64_t utc_offset_ms = 0;
  std::optional<std::int64_t> creation_ms;
  CreationPrecision creation_precision = CreationPrecision::SECONDS;
  std::optional<std::int64_t> modified_ms;
  std::optional<std::int64_t> duration_ms;
};

// Every guess the facts allow, the most certain first.
std::vector<ClockGuess> clock_guesses(const VideoClockFacts& facts);
// The most certain guess, or nothing when the facts allow none.
std::optional<ClockGuess> best_clock_guess(const VideoClockFacts& facts);

}  // namespace skyvane::video
