// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What skyvane-review does once its command line is read, short of the window.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "analysis/course_gates.h"
#include "analysis/laps.h"

#include "analysis/skyvane_csv.h"
#include "tools/review/review_options.h"

namespace skyvane::review {

// The exit status for a file that could not be read as a recording.
int exit_code_of(const CsvError& error) noexcept;

// The course `sources` give; none after saying why on `err`. `of` names the recording
// in the message when there are two.
std::optional<GateSet> course_of(const CourseSources& sources, const std::string& file,
                                 std::string_view of, std::ostream& err);

// The lap `id` of `table`; none after saying so on `err`, where `option` asked for it.
const Lap* lap_named(const LapTable& table, const LapId& id, std::string_view of, std::ostream& err,
                     std::string_view option);

// Prints the summary the options ask for on `out`; notes and failures go to `err`,
// one line each. Returns the exit status (exit_code).
int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skyvane::review
