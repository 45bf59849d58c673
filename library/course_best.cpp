// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/course_best.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <variant>

#include "analysis/gates_file.h"
#include "library/library_report.h"

namespace skyvane {
namespace fs = std::filesystem;

namespace {

// Finds the course whose gates equal the ones given, lists its valid laps and picks from that list
// a lap to compare with. course_best searches the courses that have a gates file first, then those
// without one, and both ways end in best_of, which keeps the report's fastest-first order.
// best_against relies on that order, as it takes the first entry that is not the lap in question.
LibraryResult<std::optional<CourseBest>> best_of(const LibraryIndex& index,
                                                 const CourseReport& report) {
  CourseBest best{report.course.name, {}};
  for (const LibraryLap* lap : valid_laps_best_first(report)) {
    best.best_first.push_back(
        {lap->place, lap->time_s, index.path_of(lap->place.file), lap->flight_start_ms});
  }
  return std::optional(std::move(best));
}

}  // namespace

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  // Paths that cannot be compared count as different files.
  return !ec && same;
}

LibraryResult<std::optional<CourseBest>> course_best(const LibraryIndex& index,
                                                     const fs::path& recording,
                                                     const GateSet& gates) try {
  const auto listed = index.courses();
  if (auto* error = std::get_if<LibraryError>(&listed)) return *error;
  const auto& courses = std::get<std::vector<LibraryCourseInfo>>(listed);
  for (const LibraryCourseInfo& course : courses) {
    if (!course.gates_file) continue;
    // A gates file that cannot be read only rules out its course, while an error from the index or
    // a report ends the whole search.
    const auto read = read_gates_file(index.path_of(*course.gates_file));
    const auto* set = std::get_if<GateSet>(&read);
    if (set == nullptr || *set != gates) continue;
    const auto report = course_report(index, course);
    if (auto* error = std::get_if<LibraryError>(&report)) return *error;
    return best_of(index, std::get<CourseReport>(report));
  }
  // A course of the recording's own: only while the window shows the gates that made it.
  const auto beside = read_gates_file(gates_file_path(recording));
  const auto* own = std::get_if<GateSet>(&beside);
  if (own == nullptr || *own != gates) return std::optional<CourseBest>();
  for (const LibraryCourseInfo& course : courses) {
    if (course.gates_file) continue;
    const auto reported = course_report(index, course);
    if (auto* error = std::get_if<LibraryError>(&reported)) return *error;
    const CourseReport& report = std::get<CourseReport>(reported);
    // Any lap in the report counts here, but best_of takes only the valid ones, so the course
    // returned may have no best yet.
    const bool flown_here = std::any_of(report.laps.begin(), report.laps.end(), [&](const auto& l) {
      return same_file(index.path_of(l.place.file), recording);
    });
    if (flown_here) return best_of(index, report);
  }
  return std::optional<CourseBest>();
} catch (const std::bad_alloc&) {
  return LibraryError{LibraryErrorKind::memory, "the personal best: out of memory"};
}

const CourseLapAt* best_against(const CourseBest& best, const fs::path& recording,
                                std::size_t flight, std::size_t lap) {
  for (const CourseLapAt& candidate : best.best_first) {
    // The numbers are compared first, so the file system is asked only when both match. With A
    // ahead of B in the list, lap A gets B and lap B gets A.
    const bool itself = candidate.place.flight == flight && candidate.place.lap == lap &&
                        same_file(candidate.path, recording);
    if (!itself) return &candidate;
  }
  return nullptr;
}

}  // namespace skyvane
