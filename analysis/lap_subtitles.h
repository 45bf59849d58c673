// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lap and split times as subtitles (SubRip, .srt): the cheap form of an overlay that any
// player shows over the pilot's screen recording.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// How long a time stays on screen when nothing follows it sooner, in ms.
inline constexpr std::int64_t SUBTITLE_HOLD_MS = 4000;

// One entry a split passed ("Lap 1.2  S1  7.412") and a lap completed ("Lap 1.2  21.305
// best", or its gap to the best "+0.512"), each from its crossing until the next entry or
// SUBTITLE_HOLD_MS. Times are on the clock of a video whose first frame is at the
// recording's Timestamp `zero_unix_ms` (a synced video's start), or from the
// recording's first row without one; entries that end before that clock's 0 are left
// out, one still showing then starts at 0.
// UTF-8, CRLF line ends as players expect; an empty string when there is no lap.
std::string lap_subtitles(const SkyvaneCsv& csv, const LapTable& laps,
                          std::optional<std::int64_t> zero_unix_ms);

// "HH:MM:SS,mmm".
std::string subtitle_time(std::int64_t ms);

}  // namespace skyvane
