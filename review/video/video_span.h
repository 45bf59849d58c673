// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where on a flight's time axis its video runs: the rows whose clock falls in the video.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"

namespace skyvane::review {

// The SimTimes (`times`, flight_times of `rows`) of the first and the last row of the
// flight whose Timestamp lies in [span.first, span.second); none when no row does.
std::optional<std::pair<double, double>> video_span_times(
    const SkyvaneCsv& csv, const FlightRows& rows, const std::vector<double>& times,
    std::pair<std::int64_t, std::int64_t> span);

}  // namespace skyvane::review
