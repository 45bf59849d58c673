// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/library/library_course.h"

#include "ui/core_path.h"

namespace skyvane::review {

std::optional<RecordingCourse> course_in_library(const QString& folder, const QString& path) {
  // An empty folder is ruled out first, so no path is tested against it and no index opened.
  if (folder.isEmpty() || !lies_in_folder(core_path(path), core_path(folder))) return std::nullopt;
  auto opened = LibraryIndex::open(core_path(folder));
  auto* index = std::get_if<std::unique_ptr<LibraryIndex>>(&opened);
  if (index == nullptr) return std::nullopt;
  auto found = recording_course(**index, core_path(path));
  auto* course = std::get_if<std::optional<RecordingCourse>>(&found);
  // A failed lookup and a recording without a course both come back as none; only a found course
  // is moved out.
  return course != nullptr ? std::move(*course) : std::nullopt;
}

}  // namespace skyvane::review
