// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/course_gates.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "analysis/gates_file.h"

namespace skyvane {
namespace {

// A file of nothing but blanks: one made empty to start a course afresh, or left behind
// by an editor. It holds no gates, and is no broken course to complain about.
bool blank_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    const char c = *it;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return !in.bad();
}

}  // namespace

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
    if (!std::filesystem::exists(path, ec) || blank_file(path)) return std::optional<GateSet>();
  } else {
    return std::optional<GateSet>();
  }
  auto read = read_gates_file(path);
  if (auto* error = std::get_if<GateError>(&read)) return *error;
  return std::optional<GateSet>(std::get<GateSet>(std::move(read)));
}

}  // namespace skyvane
