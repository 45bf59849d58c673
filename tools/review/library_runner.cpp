// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/library_runner.h"

#include <filesystem>

#include "library/library_index.h"
#include "library/library_report.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

// Needs options.library to be set, as it is dereferenced unasked. The report goes to `out` only
// after the index has opened and updated, so a failure leaves `out` empty.
int run_library(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  const std::filesystem::path folder = utf8_path(*options.library);
  auto opened = LibraryIndex::open(folder);
  if (const auto* error = std::get_if<LibraryError>(&opened)) {
    err << "skyvane-review: --library: " << error->message << '\n';
    return exit_code::UNREADABLE;
  }
  // Refers to the object that `opened` owns, so `opened` has to outlive every use of the index.
  LibraryIndex& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  const auto updated = index.update();
  if (const auto* error = std::get_if<LibraryError>(&updated)) {
    err << "skyvane-review: --library: " << error->message << '\n';
    return exit_code::UNREADABLE;
  }
  if (!options.course) {
    const LibraryReport report = library_report(index);
    out << (options.json ? library_json(report) : library_text(report)) << std::flush;
    return exit_code::DONE;
  }
  const auto courses = index.courses();
  for (const auto& course : courses) {
    // Names are compared exactly, so case and spaces count, and the first match ends the run.
    if (course.name != *options.course) continue;
    const CourseReport report = course_report(index, course);
    out << (options.json ? course_json(report) : course_text(report)) << std::flush;
    return exit_code::DONE;
  }
  // Reached only when no name matched. The message is built in pieces on one line, listing the
  // names that would have worked, and counts as a wrong command line rather than an unreadable
  // library.
  err << "skyvane-review: --course: the library has no course \"" << *options.course << "\"";
  if (courses.empty()) {
    err << " (it has none: save a course's gates in it as NAME.gates.json)";
  } else {
    err << "; its courses:";
    for (const auto& course : courses) err << " \"" << course.name << "\"";
  }
  err << '\n';
  return exit_code::USAGE;
}

}  // namespace skyvane::review
