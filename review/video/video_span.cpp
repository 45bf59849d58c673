// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/video_span.h"

namespace skyvane::review {

// Walks the flight's rows from rows.first, until `times` or the table ends, and keeps the times of
// the first and the latest row whose timestamp lies in the span, its end excluded.
std::optional<std::pair<double, double>> video_span_times(
    const SkyvaneCsv& csv, const FlightRows& rows, const std::vector<double>& times,
    std::pair<std::int64_t, std::int64_t> span) {
  std::optional<std::pair<double, double>> out;
  for (std::size_t i = 0; i < times.size() && rows.first + i < csv.rows(); ++i) {
    const auto ms = std::int64_t(csv.cell(rows.first + i, csv_column::TIMESTAMP));
    if (ms < span.first || ms >= span.second) continue;
    if (!out) out.emplace(times[i], times[i]);
    out->second = times[i];
  }
  return out;
}

}  // namespace skyvane::review
