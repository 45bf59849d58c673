// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/recording_course.h"

#include <algorithm>
#include <system_error>

#include "analysis/gates_file.h"

namespace skyvane {
namespace fs = std::filesystem;

namespace {

// Resolves links in the part of the path that exists and keeps the rest as written. Failures go to
// `ec` rather than being thrown, and the absolute path then stands in.
fs::path as_found(const fs::path& path) {
  std::error_code ec;
  fs::path found = fs::weakly_canonical(path, ec);
  if (ec) found = fs::absolute(path, ec);
  return found.lexically_normal();
}

}  // namespace

bool lies_in_folder(const fs::path& path, const fs::path& folder) {
  const fs::path relative = as_found(path).lexically_relative(as_found(folder));
  // The relative path is empty when the roots differ (two drives on Windows), starts with ".."
  // outside the folder and is "." for the folder itself, which therefore does not lie in itself.
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

LibraryResult<std::optional<RecordingCourse>> recording_course(const LibraryIndex& index,
                                                               const fs::path& recording) {
  auto sessions = index.sessions();
  if (auto* error = std::get_if<LibraryError>(&sessions)) return std::move(*error);
  const fs::path wanted = as_found(recording);
  const auto& list = std::get<std::vector<LibrarySession>>(sessions);
  // The name first: finding each file of a large library on disk would keep a window
  // waiting.
  const auto session = std::find_if(list.begin(), list.end(), [&](const LibrarySession& s) {
    const fs::path path = index.path_of(s.file);
    return path.filename() == wanted.filename() && as_found(path) == wanted;
  });
  if (session == list.end() || session->courses.empty()) return std::optional<RecordingCourse>();
  auto courses = index.courses();
  if (auto* error = std::get_if<LibraryError>(&courses)) return std::move(*error);
  // A course without its own gates file, or whose file cannot be read, is passed over, so a later
  // name of the session can still answer.
  for (const std::string& name : session->courses) {
    for (const LibraryCourseInfo& course : std::get<std::vector<LibraryCourseInfo>>(courses)) {
      if (course.name != name || !course.gates_file) continue;
      auto read = read_gates_file(index.path_of(*course.gates_file));
      if (auto* gates = std::get_if<GateSet>(&read)) {
        return std::optional(RecordingCourse{name, std::move(*gates)});
      }
    }
  }
  // An empty optional is an ordinary answer; LibraryError is kept for an index that could not be
  // queried.
  return std::optional<RecordingCourse>();
}

}  // namespace skyvane
