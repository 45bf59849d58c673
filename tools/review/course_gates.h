#pragma once
// Which gates a look at a recording uses: the command line's, else the file beside the
// recording. The window and the command line choose the same way, so a course drawn in
// the window is the one `--laps` finds later.

#include <optional>
#include <variant>

#include "analysis/gate.h"
#include "tools/review/review_options.h"

namespace skyvane::review {

// --gate (the first is start/finish), else the file --gates names, else
// FILE.gates.json beside options.file when it is there; none when nothing gives gates.
// A gates file that cannot be read or is not one is an error, never passed over: the
// pilot expects the course in it.
std::variant<std::optional<GateSet>, GateError> course_gates(const ReviewOptions& options);

}  // namespace skyvane::review
