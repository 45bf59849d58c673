// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/progress_line.h"

#include "recording/number_text.h"

namespace skyvane::sim {

// Builds the status text in two shapes, chosen by whether `rows` is zero: position and percentage
// for a replay, run and simulation time otherwise.
std::string progress_text(const Progress& p) {
  // Before any time has passed the rate shows as 0.0 instead of dividing by zero.
  const double rate = p.elapsed > 0.0 ? static_cast<double>(p.sent) / p.elapsed : 0.0;
  std::string out;
  if (p.rows > 0) {
    out = "row " + std::to_string(p.sent) + " of " + std::to_string(p.rows) + " (line " +
          std::to_string(p.line) + ", " +
          fixed_text(100.0 * static_cast<double>(p.sent) / static_cast<double>(p.rows), 1) + "%)";
  } else {
    out = std::to_string(p.sent) + " datagrams";
  }
  out += ", " + fixed_text(rate, 1) + "/s, " + fixed_text(p.elapsed, 1) + " s";
  if (p.rows == 0) {
    out += ", run " + std::to_string(p.run) + ", sim time " + fixed_text(p.sim_time, 2) + " s";
  }
  return out;
}

}  // namespace skyvane::sim
