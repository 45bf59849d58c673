// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/course_gates.h"

#include <system_error>

#include "analysis/gates_file.h"

namespace skyvane {

// Takes the first source that is set and looks no further: gates in hand become start/finish and
// splits, and a named file goes straight to read_gates_file. Only the path derived from the
// recording is tested for existence first, so its absence gives none, not an error.
std::variant<std::optional<GateSet>, GateError> course_gates(const CourseSources& sources) {
  if (!sources.gates.empty()) {
    GateSet set{sources.gates.front(), {sources.gates.begin() + 1, sources.gates.end()}};
    return std::optional<GateSet>(std::move(set));
  }
  std::filesystem::path path;
  if (sources.gates_file) {
    path = *sources.gates_file;
  } else if (sources.recording) {
    path = gates_file_path(*sources.recording);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::optional<GateSet>();
  } else {
    return std::optional<GateSet>();
  }
  auto read = read_gates_file(path);
  if (auto* error = std::get_if<GateError>(&read)) return *error;
  return std::optional<GateSet>(std::get<GateSet>(std::move(read)));
}

}  // namespace skyvane
