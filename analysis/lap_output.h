// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laps and a lap comparison as text for people. The window's lap table shows the same
// cells, so the two never disagree on a lap's figures.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/lap_compare.h"
#include "analysis/laps.h"

namespace skyvane {

// "flight", "lap", "lap time s", "S1 s" ... one per sector, "top m/s", "best".
std::vector<std::string> lap_titles(std::size_t sectors);

// One lap's cells in the order of lap_titles: times with 3 decimals, the speed with 2,
// "-" for none, "best" on the fastest lap.
std::vector<std::string> lap_cells(const Lap& lap);

// The window's lap list, narrower: "lap" (as "F.L"), "time s", "gap s" (to the best lap),
// "S1 s" ... one per sector, "top m/s".
std::vector<std::string> lap_list_titles(std::size_t sectors);

// One lap's cells in the order of lap_list_titles, in the figures of lap_cells; the gap
// as "+1.295", "best" on the fastest lap.
std::vector<std::string> lap_list_cells(const LapTable& table, const Lap& lap);

// A time with 3 decimals, "-" for none.
std::string time_text(const std::optional<double>& seconds);

// The number of sectors of the table's course (at least 1).
std::size_t sector_count(const LapTable& table);

// A header line, one line per lap, then the best sectors and the theoretical best; a
// line saying so when no lap was completed.
std::string laps_table(const LapTable& table);

// A line naming both laps with their times and where the other lap ends up against
// the reference, then the delta (and both speeds) every 10 m of the reference lap, at
// each split that lines the laps up and at the finish. `other_file` names the other
// lap's recording when it is not the reference's.
std::string compare_table(const LapComparison& comparison, const Lap& reference, const Lap& other,
                          std::string_view other_file = {});

}  // namespace skyvane
