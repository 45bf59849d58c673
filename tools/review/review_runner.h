#pragma once
// What skyvane-review does once its command line is read, short of the window.

#include <ostream>

#include "tools/review/review_options.h"

namespace skyvane::review {

// Prints the summary the options ask for on `out`; notes and failures go to `err`,
// one line each. Returns the exit status (exit_code).
int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skyvane::review
