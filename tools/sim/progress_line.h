// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress line shown on a terminal while datagrams go out.

#include <cstddef>
#include <cstdint>
#include <string>

namespace skyvane::sim {

struct Progress {
  std::uint64_t sent = 0;  // datagrams
  double elapsed = 0.0;    // seconds of real time
  // A simulated flight: which run, and its simulation time.
  int run = 0;
  double sim_time = 0.0;
  // A replay: rows sent of all, and the file line of the last one sent.
  std::size_t rows = 0;
  std::size_t line = 0;
};

// One line without its end, e.g.
// "1234 datagrams, 100.0/s, 12.3 s, run 2, sim time 4.56 s" or
// "row 1234 of 5000 (line 1235, 24.7%), 100.0/s, 12.3 s".
std::string progress_text(const Progress& p);

}  // namespace skyvane::sim
