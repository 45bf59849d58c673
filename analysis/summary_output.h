// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flights' figures as text: an aligned table for people, JSON for programs.

#include <string>
#include <vector>

#include "analysis/flight_summary.h"

namespace skyvane {

// The column titles of the table, "flight" and "rows" first.
std::vector<std::string> summary_titles();

// One flight's cells of the table, in the order of summary_titles(): the figures with
// their fixed decimals, "-" for a figure that is none; charge used and throttle in
// percent. The window's table shows the same.
std::vector<std::string> summary_cells(const FlightSummary& flight);

// A header line, then one line per flight; columns aligned on the right; "-" for a
// figure that is none.
std::string summary_table(const std::vector<FlightSummary>& flights);

// A JSON array of one object per flight, its keys always in the same order; numbers
// in their shortest form that reads back as the same double, null for none. Charge
// used and mean throttle stay fractions (0 to 1), as the recording holds them.
std::string summary_json(const std::vector<FlightSummary>& flights);

}  // namespace skyvane
