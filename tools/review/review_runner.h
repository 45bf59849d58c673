// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What skyvane-review does once its command line is read, short of the window.

#include <ostream>

#include "analysis/skyvane_csv.h"
#include "tools/review/review_options.h"

namespace skyvane::review {

// The exit status for a file that could not be read as a recording.
int exit_code_of(const CsvError& error) noexcept;

// Prints the summary the options ask for on `out`; notes and failures go to `err`,
// one line each. Returns the exit status (exit_code).
int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skyvane::review
