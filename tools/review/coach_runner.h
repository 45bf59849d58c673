// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// skyvane-review --coach: where a lap lost its time against a reference, in words and
// figures (analysis/lap_findings.h), and how evenly the session was flown.

#include <ostream>

#include "analysis/skyvane_csv.h"
#include "tools/review/review_options.h"

namespace skyvane::review {

// The lap `options.coach` of `csv` against `options.against`; returns the exit status.
int run_coach(const ReviewOptions& options, const SkyvaneCsv& csv, std::ostream& out,
              std::ostream& err);

}  // namespace skyvane::review
