// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review --render-overlay and --subtitles: a recording's overlay as a video, its
// laps as subtitles.

#include <ostream>

#include "tools/review/review_options.h"

namespace skyvane::review {

// Writes --render-overlay's video to --out, its progress on `err` (a rewritten line on a
// terminal); failures go to `err`. Returns the exit status (exit_code).
int run_render_overlay(const ReviewOptions& options, std::ostream& err, bool err_is_terminal);

// Writes --subtitles' file; failures go to `err`. Returns the exit status.
int run_subtitles(const ReviewOptions& options, std::ostream& err);

}  // namespace skyvane::review
