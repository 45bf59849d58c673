/*
 * Settles the gates for a recording by trying the sources in order and stopping at the first that
 * applies; an empty optional means no course, which is not an error.
 */
#include "tools/review/course_gates.h"

#include <filesystem>
#include <system_error>

#include "analysis/gates_file.h"
#include "platform/utf8_path.h"

namespace skyvane::review {

std::variant<std::optional<GateSet>, GateError> course_gates(const ReviewOptions& options) {
  if (!options.gates.empty()) {
    GateSet set{options.gates.front(), {options.gates.begin() + 1, options.gates.end()}};
    return std::optional<GateSet>(std::move(set));
  }
  std::filesystem::path path;
  if (options.gates_file) {
    path = utf8_path(*options.gates_file);
  } else if (options.file) {
    path = gates_file_path(utf8_path(*options.file));
    std::error_code ec;
    // Only this derived path may be absent; a file named by --gates goes straight to the reader.
    // The error_code overload does not throw, and a failed check counts as absent.
    if (!std::filesystem::exists(path, ec)) return std::optional<GateSet>();
  } else {
    return std::optional<GateSet>();
  }
  auto read = read_gates_file(path);
  if (auto* error = std::get_if<GateError>(&read)) return *error;
  return std::optional<GateSet>(std::get<GateSet>(std::move(read)));
}

}  // namespace skyvane::review
