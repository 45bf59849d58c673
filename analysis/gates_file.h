// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gates of a recording's course, kept in a small JSON file beside it, so that a
// course is drawn once and every later look at the recording finds it.
//
// For "flight.csv" the file is "flight.gates.json". What is written, exactly:
//
//   {
//     "start_finish": [X1, Z1, X2, Z2],
//     "splits": [
//       [X1, Z1, X2, Z2],
//       [X1, Z1, X2, Z2]
//     ]
//   }
//
// ("splits": [] when there are none), numbers in their shortest form that reads back
// as the same double, so a gate read back equals the gate written. The reader takes
// this layout with any white space, the two members in either order and "splits"
// left out (no splits); anything else (another member, a member twice, a gate of
// another length, a number that is not finite) is refused with "NAME:LINE: what".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/gate.h"

namespace skyvane {

std::filesystem::path gates_file_path(const std::filesystem::path& csv_path);

std::string gates_json(const GateSet& gates);

// `name` is the file's name in messages.
std::variant<GateSet, GateError> parse_gates_json(std::string_view text, std::string_view name);

// Kind::Unreadable for a file that is missing or cannot be read (the message then
// carries the system's text), Kind::BadText for one that is not such a file.
std::variant<GateSet, GateError> read_gates_file(const std::filesystem::path& path);

// Replaces the file whole: a reader sees the old gates or the new, never a part.
// Kind::Unwritable on failure; Kind::BadText, and nothing written, for a gate that
// gate_problem refuses.
std::optional<GateError> write_gates_file(const std::filesystem::path& path, const GateSet& gates);

}  // namespace skyvane
