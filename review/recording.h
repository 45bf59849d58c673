// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording as the review window holds it: the rows, the flights and their figures.

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/course_gates.h"
#include "analysis/flight_split.h"
#include "analysis/flight_summary.h"
#include "analysis/skyvane_csv.h"

namespace skyvane::review {

struct Recording {
  QString path;
  SkyvaneCsv csv;
  std::vector<FlightRows> flights;
  std::vector<FlightSummary> summaries;  // one per flight, same order
};

// Reads and splits the file; the error is the reader's, worded as --summary prints it.
std::variant<std::shared_ptr<const Recording>, CsvError> load_recording(const QString& path);

// The course saved beside the recording at `path`, as opening it finds it: none when
// there is none, an error when the file there cannot be used.
std::variant<std::optional<GateSet>, GateError> gates_beside(const QString& path);

// The time axis of one flight: SimTime, each cell that is not finite or goes back (a
// NaN does not split a flight) replaced by the time before it, so the axis never falls
// and a time can be looked up by bisection. A flight whose first cell is not finite
// starts at the first finite one, or at 0.
std::vector<double> flight_times(const SkyvaneCsv& csv, const FlightRows& rows);

// The offset within `times` of the row shown at `time`: the last one at or before it,
// the first row for a time before the flight.
std::size_t row_at(const std::vector<double>& times, double time);

}  // namespace skyvane::review
