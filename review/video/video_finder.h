// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The videos that may go with a recording, found where a pilot keeps them: beside the
// recording, and in the folder the recorder (OBS) writes to. Each is placed on the
// recording's clock by its clocks alone, so looking costs opening the files and
// decoding nothing. Qt-free.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skyvane::review {

// A stretch of the recording's clock, ms since 1970 UTC, end excluded.
struct TimeSpan {
  std::int64_t begin_ms = 0;
  std::int64_t end_ms = 0;
};

struct FoundVideo {
  std::filesystem::path path;
  TimeSpan span;               // where its clocks put it
  std::string method;          // the clock that did: "creation time", "file name", "file time"
  std::int64_t flight_ms = 0;  // how much of the flights it covers
};

// The .mkv, .mp4 and .mov files (any case) directly in `folders` (each looked in once)
// whose clocks place them over a part of the flights, the most covering first. A file
// that is no video, tells no time or lies outside the flights is passed over without a
// word; one last written before the first flight began is not even opened. `stop` is
// asked before each file and ends the looking early when it says so.
std::vector<FoundVideo> find_videos_covering(const std::vector<std::filesystem::path>& folders,
                                             const std::vector<TimeSpan>& flights,
                                             const std::function<bool()>& stop = {});

}  // namespace skyvane::review
