// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/library_runner.h"

#include <filesystem>

#include "library/library_index.h"
#include "library/library_report.h"
#include "platform/utf8_path.h"

namespace skyvane::review {
namespace {

// The library's own words and the status that says the library could not be read.
int refuse(const LibraryError& error, std::ostream& err) {
  // Returns the status as well as printing, so each failed library call below can end in a single
  // return.
  err << "skyvane-review: --library: " << error.message << '\n';
  return exit_code::UNREADABLE;
}

}  // namespace

int run_library(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  const std::filesystem::path folder = utf8_path(*options.library);
  auto opened = LibraryIndex::open(folder);
  if (const auto* error = std::get_if<LibraryError>(&opened)) return refuse(*error, err);
  // A reference to the object that `opened` owns, so `opened` must live as long as `index` is
  // used.
  LibraryIndex& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  // Said, not refused: the library is shown all the same.
  if (index.index_note()) err << "skyvane-review: --library: " << *index.index_note() << '\n';
  // Comes before every report and the list of courses, so the figures follow the folder as it is
  // now.
  const auto updated = index.update();
  if (const auto* error = std::get_if<LibraryError>(&updated)) return refuse(*error, err);
  // Without --course the whole library is printed and the search below is never reached.
  if (!options.course) {
    const auto report = library_report(index);
    if (const auto* error = std::get_if<LibraryError>(&report)) return refuse(*error, err);
    const auto& shown = std::get<LibraryReport>(report);
    out << (options.json ? library_json(shown) : library_text(shown)) << std::flush;
    return exit_code::DONE;
  }
  const auto listed = index.courses();
  if (const auto* error = std::get_if<LibraryError>(&listed)) return refuse(*error, err);
  const auto& courses = std::get<std::vector<LibraryCourseInfo>>(listed);
  for (const auto& course : courses) {
    // The name must match exactly; the first course that does is printed and ends the run.
    if (course.name != *options.course) continue;
    const auto report = course_report(index, course);
    if (const auto* error = std::get_if<LibraryError>(&report)) return refuse(*error, err);
    const auto& shown = std::get<CourseReport>(report);
    out << (options.json ? course_json(shown) : course_text(shown)) << std::flush;
    return exit_code::DONE;
  }
  // Reached only when no name matched, also when the library has no courses. The names it does
  // have are listed so the next try can be right.
  err << "skyvane-review: --course: the library has no course \"" << *options.course << "\"";
  if (courses.empty()) {
    err << " (it has none: save a course's gates in it as NAME.gates.json)";
  } else {
    err << "; its courses:";
    for (const auto& course : courses) err << " \"" << course.name << "\"";
  }
  err << '\n';
  // USAGE and not UNREADABLE: the library was read, only the name asked for is not in it.
  return exit_code::USAGE;
}

}  // namespace skyvane::review
