// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The personal best of the course a recording is flown on, for a window that shows the
// recording on `gates`. Its course is the library's course with those very gates (a
// gates file of the library), else the course the library made of the gates file beside
// the recording, when those are the gates shown. Gates the window changed since match
// neither: then the laps it shows are not the ones the library counted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gate.h"
#include "library/lap_figures.h"
#include "library/library_index.h"

namespace skyvane {

struct CourseLapAt {
  LapPlace place;
  double time_s = 0.0;
  std::filesystem::path path;  // of its recording
  // When its flight started (its first Timestamp, ms since the Unix epoch): the day a
  // pilot knows the lap by. None where the flight has no Timestamp.
  std::optional<std::int64_t> start_ms;
};

struct CourseBest {
  std::string course;
  std::vector<CourseLapAt> best_first;  // the valid laps, fastest first; empty: no best yet
};

// None when the recording's course is not in the library.
LibraryResult<std::optional<CourseBest>> course_best(const LibraryIndex& index,
                                                     const std::filesystem::path& recording,
                                                     const GateSet& gates);

// The lap to set against lap `lap` of flight `flight` of `recording`: the personal best,
// or the next best when the personal best is that very lap; none when the course has no
// other lap.
const CourseLapAt* best_against(const CourseBest& best, const std::filesystem::path& recording,
                                std::size_t flight, std::size_t lap);

// Whether `a` and `b` name the same file (through links and spellings of its path).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace skyvane
