// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the library keeps of one recording: its flights with their courses and the laps
// flown around them. Reading it holds the recording's rows in memory only while it runs;
// the result is a few numbers per flight and lap. Any thread may read any recording.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/course_match.h"

namespace skyvane {

struct LibraryFlight {
  std::size_t flight = 0;  // from 1
  std::size_t rows = 0;
  std::optional<std::int64_t> start_ms;  // first and last finite Timestamp
  std::optional<std::int64_t> end_ms;
  std::optional<double> duration_s;  // last minus first finite SimTime
  std::optional<std::string> course;
  std::size_t sectors = 0;            // the course's sectors, 0 without a course
  std::optional<NoCourse> no_course;  // why it has no course; none when it has one
};

struct RecordedLap {
  std::size_t flight = 0;
  std::size_t lap = 0;  // from 1, within its flight
  double time_s = 0.0;
  std::vector<std::optional<double>> sectors_s;
  std::optional<std::int64_t> start_ms;
};

struct RecordingContent {
  std::size_t rows = 0;
  std::optional<std::int64_t> start_ms;
  std::optional<std::int64_t> end_ms;
  std::vector<LibraryFlight> flights;
  std::vector<RecordedLap> laps;     // in flight and lap order
  std::optional<std::string> error;  // why the file could not be read; nothing else then
};

// Reads the recording at `path` and finds its flights' courses (course_match.h) and laps.
RecordingContent read_recording(const std::filesystem::path& path, const CourseChoice& choice);

}  // namespace skyvane
