// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One lap of a recording as a recording of its own, to hand to a friend to race
// against: the header line and the lap's rows, byte for byte as they were recorded (so
// no number is written again, rounded or reformatted), with the course it was timed on
// beside it as FILE.gates.json, where every look at a recording finds its gates.
//
// The rows run from the one before the lap's start crossing to the one that completes
// its end crossing. A crossing lies on the step into its row, so without the row before
// it the file would hold no start; and a lap that ends on a row lying exactly on the
// line is only crossed once the track leaves the line. So the file read back holds this
// very lap, as lap 1.1, to the same time.
//
// Only reads the recording it is given; any thread may call it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_error.h"
#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// Rows of a recording, from `first` to `last`, both included.
struct RowSpan {
  std::size_t first = 0;
  std::size_t last = 0;

  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The rows the file of `lap` holds; `flights` are the recording's, `start_finish` the
// gate the lap was timed across.
RowSpan lap_file_rows(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights, const Lap& lap,
                      const Gate& start_finish);

// The header line of `text`, a Skyvane CSV's bytes, and its lines of rows `rows`, each
// with its own line end, unchanged; none when the text has no such rows. Row r is line
// r + 2, as the reader counts them.
std::optional<std::string> rows_text(std::string_view text, const RowSpan& rows);

// The same from the file at `path`, read in blocks so that only the lap is kept.
// Kind::Unreadable when the file cannot be read, Kind::NotSkyvaneCsv when it has fewer
// rows than asked for (it changed since it was read).
std::variant<std::string, AnalysisError> read_rows_text(const std::filesystem::path& path,
                                                        const RowSpan& rows);

// Writes lap `lap` of the recording at `recording` (read as `csv`, split into `flights`)
// to `out`, and `gates`, the course it was timed on, beside it. Each file is replaced
// whole: a failure leaves no part of one. Kind::Unwritable when either cannot be
// written, or when `out` is the recording itself.
std::optional<AnalysisError> write_lap_file(const std::filesystem::path& recording,
                                            const SkyvaneCsv& csv,
                                            const std::vector<FlightRows>& flights, const Lap& lap,
                                            const GateSet& gates, const std::filesystem::path& out);

// "NAME lap 1.2.csv" for the lap 1.2 of NAME.csv, in the recording's folder.
std::filesystem::path lap_file_path(const std::filesystem::path& recording, const LapId& id);

}  // namespace skyvane
