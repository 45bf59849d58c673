// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which gates a look at a recording uses: those given, else the gates file named, else the
// file beside the recording. The window and the command line choose the same way, so a
// course drawn in the window is the one `--laps` finds later.

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/gate.h"

namespace skyvane {

// Where the gates of a look at a recording may come from, most particular first.
struct CourseSources {
  std::vector<Gate> gates;                          // given one by one, start/finish first
  std::optional<std::filesystem::path> gates_file;  // a gates file named by the user
  std::optional<std::filesystem::path> recording;   // its FILE.gates.json, when it is there
};

// `gates` (the first is start/finish), else the file `gates_file` names, else
// FILE.gates.json beside `recording` when it is there; none when nothing gives gates,
// or the file beside the recording is empty (blanks only).
// A gates file that cannot be read or is not one is an error, never passed over: the
// pilot expects the course in it.
std::variant<std::optional<GateSet>, GateError> course_gates(const CourseSources& sources);

}  // namespace skyvane
