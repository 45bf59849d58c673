// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review --sync-video: where a screen recording starts on a recording's clock.

#include <ostream>

#include "tools/review/review_options.h"

namespace skyvane::review {

// Syncs --sync-video's video with the recording and prints the offset, the method and
// the confidence on `out` (JSON with --json); failures go to `err`. Returns the exit
// status (exit_code).
int run_sync_video(const ReviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skyvane::review
