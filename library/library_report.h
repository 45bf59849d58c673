// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The library's figures as a program prints them: every course with its bests, the
// flights that fit no course and the files that could not be read; or one course's
// valid laps, best first, and its progression. Text for people, JSON for programs
// (numbers that read back exactly, null for a figure that cannot be had).

#include <string>
#include <vector>

#include "library/lap_figures.h"
#include "library/library_index.h"

namespace skyvane {

struct CourseReport {
  LibraryCourseInfo course;
  std::vector<LibraryLap> laps;  // every lap found, in file, flight and lap order
  CourseFigures figures;
};

struct LibraryReport {
  std::vector<CourseReport> courses;
  std::vector<UnmatchedFlight> unmatched;
  std::vector<LibraryFileError> errors;
};

LibraryResult<CourseReport> course_report(const LibraryIndex& index,
                                          const LibraryCourseInfo& course);
LibraryResult<LibraryReport> library_report(const LibraryIndex& index);

// {"courses": [...], "unmatched": [...], "errors": [...]}, as the README shows it.
std::string library_json(const LibraryReport& report);
std::string library_text(const LibraryReport& report);

// The valid laps of one course, best first, and its progression.
std::string course_json(const CourseReport& report);
std::string course_text(const CourseReport& report);

// The valid laps of `report`, fastest first (the first flown of equals first).
std::vector<const LibraryLap*> valid_laps_best_first(const CourseReport& report);

// "F.L in FILE", how the texts name a lap (the file with the system's separators).
std::string lap_place_text(const LapPlace& place);

// What the theoretical best is beside the laps flown, "never flown whole: the best of each
// sector" or that it is the personal best itself; empty without one.
std::string theoretical_best_text(const CourseFigures& figures);

// An unmatched flight's duration and why it is on no course: "4.000 s, missed split 1 of
// Bando".
std::string unmatched_text(const UnmatchedFlight& flight);

}  // namespace skyvane
