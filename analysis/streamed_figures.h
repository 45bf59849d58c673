// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording's flight summaries and laps, computed while the file streams, in one
// pass: memory holds a block of rows and the figures made so far (a flight's running
// figures, the laps found), never the file's rows. The figures are those summarize_flights
// and find_laps give for the whole file; so are the errors and the notes.
//
// Any thread may call these; each call has its own state.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "analysis/flight_summary.h"
#include "analysis/gate.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

struct StreamedSummaries {
  std::vector<FlightSummary> flights;
  std::vector<std::string> notes;
};

std::variant<StreamedSummaries, CsvError> stream_summaries(const std::filesystem::path& path);

struct StreamedLaps {
  LapTable table;
  std::vector<std::string> notes;
};

std::variant<StreamedLaps, CsvError> stream_laps(const std::filesystem::path& path,
                                                 const GateSet& gates);

}  // namespace skyvane
