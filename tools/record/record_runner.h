// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What skyvane-record does once its command line is read.

#include <atomic>
#include <ostream>

#include "tools/record/record_options.h"

namespace skyvane::record {

struct RunContext {
  std::ostream& out;              // the line that says where it listens, and the summary
  std::ostream& err;              // messages, and the progress line
  bool progress = false;          // show the progress line (a terminal)
  const std::atomic<bool>& stop;  // set to end the recording (Ctrl-C)
};

// Listens, records and ends as the options say, with the file closed on a whole row.
// Returns the exit status (exit_code); failures are told on `err` in one line each.
int run_record(const RecordOptions& options, RunContext& context);

}  // namespace skyvane::record
