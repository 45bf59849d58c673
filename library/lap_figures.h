// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures of one course across every recording of the library: personal best, best
// three consecutive laps, average of the best three, theoretical best, progression.
//
// Which laps count ("valid"): a lap shorter than half the median lap time of the course
// is not one (a cut through the field, a start line crossed twice), and neither is a lap
// the pilot excluded. A lap with a reset in it never reaches this list: the laps of a
// recording end at a reset and the lap across it is left out (analysis/laps.h).
// Only valid laps make a best, a sector best, a day's best or a run of three.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/laps.h"

namespace skyvane {

// Where a lap was flown: the recording (relative to the library's folder, '/'
// separators), the flight and the lap within it, both from 1.
struct LapPlace {
  std::string file;
  std::size_t flight = 0;
  std::size_t lap = 0;

  friend bool operator==(const LapPlace&, const LapPlace&) = default;
};

struct LibraryLap {
  LapPlace place;
  double time_s = 0.0;
  std::vector<std::optional<double>> sectors_s;  // none where a split was missed
  std::optional<std::int64_t> start_ms;          // the Timestamp at its start
  std::optional<std::int64_t> flight_start_ms;   // the first Timestamp of its flight
  bool excluded = false;
  std::string reason;  // why the pilot excluded it
};

struct TimedPlace {
  double time_s = 0.0;
  LapPlace place;  // for a run of three: its first lap
  std::optional<std::int64_t> start_ms;
};

struct DayBest {
  std::string date;  // local "YYYY-MM-DD"
  double best_s = 0.0;
};

// What the theoretical best is beside the laps flown.
enum class TheoreticalBest {
  none,               // a sector has no valid time
  never_flown_whole,  // faster than every lap flown: the best sectors come from several laps
  one_sector,         // the course has one sector: its best is the personal best
  flown_whole,        // as fast as the personal best, whose sectors are each the best
  beaten,             // slower than the personal best, a lap without all its splits
};

struct CourseFigures {
  std::optional<TimedPlace> personal_best;
  std::optional<TimedPlace> best_3_consecutive;  // the sum of the three
  std::optional<double> average_best_3_s;
  std::optional<double> theoretical_best_s;  // none when a sector has no valid time
  TheoreticalBest theoretical_best = TheoreticalBest::none;
  std::vector<std::optional<TimedPlace>> sectors;  // the best of each, with where
  std::size_t valid_laps = 0;
  std::vector<DayBest> progression;  // the best lap of each day, earliest day first
  // Excluded laps faster than the personal best, fastest first: the pilot may want to
  // know what an exclusion costs.
  std::vector<LapPlace> excluded_faster;
  std::vector<bool> valid;  // per lap of the input, whether it counts
};

// `laps` in order of file, flight and lap; `sector_count` is the course's (splits + 1).
CourseFigures course_figures(const std::vector<LibraryLap>& laps, std::size_t sector_count);

// Which laps of one recording's table count, by the rule above (none is excluded by
// hand here): one per lap of `table`.
std::vector<bool> valid_session_laps(const LapTable& table);

// The median of the lap times (the mean of the middle two for an even count); none
// without laps.
std::optional<double> median_lap_time(const std::vector<LibraryLap>& laps);

}  // namespace skyvane
