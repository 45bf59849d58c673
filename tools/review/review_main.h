// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review with its window: the window, or a report written without one.

#include "tools/review/review_options.h"

namespace skyvane::review {

// Runs what `options` asks for short of --summary: a report when --report is given
// (on the offscreen platform unless one is chosen), else the window on the file if
// any. Returns the exit status (exit_code).
int run_review_window(const ReviewOptions& options, int argc, char** argv);

}  // namespace skyvane::review
