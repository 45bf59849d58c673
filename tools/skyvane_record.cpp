// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-record: records the game's telemetry into the window's CSV file, without
// the window. See --help.

#include <atomic>
#include <iostream>

#include "cli/run_main.h"
#include "platform/console.h"
#include "tools/record/record_options.h"
#include "tools/record/record_runner.h"

namespace {

std::atomic<bool> stop_requested{false};

int record(const skyvane::record::RecordOptions& options) {
  skyvane::set_stop_flag_on_interrupt(stop_requested);
  skyvane::record::RunContext context{std::cout, std::cerr, skyvane::stderr_is_terminal(),
                                      stop_requested};
  return skyvane::record::run_record(options, context);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::record;
  return skyvane::run_main({"skyvane-record", record_help_text()}, argc, argv, parse_record_options,
                           record);
}
