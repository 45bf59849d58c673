// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What skyvane-sim does once its command line is read.

#include <atomic>
#include <ostream>

#include "tools/sim/sim_options.h"

namespace skyvane::sim {

struct RunContext {
  std::ostream& err;              // messages, and the progress line
  bool progress = false;          // show the progress line (a terminal, not --quiet)
  const std::atomic<bool>& stop;  // set to end early (Ctrl-C)
};

// Sends the simulated flight or the replay the options ask for. Returns the exit
// status (exit_code); failures are told on `err` in one line each.
int run_sim(const SimOptions& options, RunContext& context);

}  // namespace skyvane::sim
