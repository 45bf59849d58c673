// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-sim: sends a simulated race flight, or replays a recorded one, as the
// game's telemetry datagrams. See --help.

#include <atomic>
#include <iostream>

#include "cli/run_main.h"
#include "platform/console.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_runner.h"

namespace {

std::atomic<bool> stop_requested{false};

int send(const skyvane::sim::SimOptions& options) {
  skyvane::set_stop_flag_on_interrupt(stop_requested);
  skyvane::sim::RunContext context{std::cerr, !options.quiet && skyvane::stderr_is_terminal(),
                                   stop_requested};
  return skyvane::sim::run_sim(options, context);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::sim;
  return skyvane::run_main({"skyvane-sim", sim_help_text()}, argc, argv, parse_sim_options, send);
}
