// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review --library: the session library's figures on the command line.

#include <ostream>

#include "tools/review/review_options.h"

namespace skyvane::review {

// Brings the index of --library's folder up to date and prints every course, or the one
// --course names, on `out`; failures go to `err`. Returns the exit status (exit_code).
int run_library(const ReviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skyvane::review
