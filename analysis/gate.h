// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gates of a course: lines on the ground that the drone flies through, as the track
// map shows them (top-down, X across, Z along; height is ignored, so a gate catches a
// drone at any altitude).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_error.h"

namespace skyvane {

// The segment from (x1, z1) to (x2, z2); its two end points differ and are finite.
struct Gate {
  double x1 = 0.0;
  double z1 = 0.0;
  double x2 = 0.0;
  double z2 = 0.0;

  friend bool operator==(const Gate&, const Gate&) = default;
};

// A course: a lap starts and ends at `start_finish`; `splits` cut it into sectors, in
// the order they are flown (n splits make n + 1 sectors).
struct GateSet {
  Gate start_finish;
  std::vector<Gate> splits;

  friend bool operator==(const GateSet&, const GateSet&) = default;
};

// A gate from "X1,Z1,X2,Z2": exactly four finite decimal numbers (spaces around each
// are let through), two distinct end points. The message quotes the text and says
// what is wrong, e.g. `"1,2,3": expected four numbers X1,Z1,X2,Z2`; the command line
// puts its option's name before it (`--gate: "1,2,3": ...`).
std::variant<Gate, GateError> parse_gate(std::string_view text);

// The same check for four numbers that came from elsewhere (a gates file): empty
// when they make a gate, else what is wrong ("the two end points are the same", or a
// gate too long for its length to be a finite number).
std::string gate_problem(const Gate& gate);

}  // namespace skyvane
