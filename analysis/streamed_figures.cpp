// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/streamed_figures.h"

#include <optional>

#include "analysis/flight_split.h"

namespace skyvane {
namespace {

// Every cell is read as a number, though a summary or a lap list uses a few: a damaged
// cell anywhere is refused as the whole file's read refuses it, with the same message.
// The room is a block's rows, used again from block to block, so it costs no memory.
CsvReadOptions every_cell_checked() { return {}; }

}  // namespace

std::variant<StreamedSummaries, CsvError> stream_summaries(const std::filesystem::path& path) {
  StreamedSummaries out;
  FlightSplitter splitter;
  std::optional<FlightSummarizer> flight;
  const auto sink = [&](const SkyvaneCsv& rows, std::size_t) {
    const CsvColumn& time = rows.columns[csv_column::SIM_TIME];
    for (std::size_t r = 0; r < rows.rows(); ++r) {
      if (splitter.starts_flight(time[r])) {
        if (flight) out.flights.push_back(flight->result(out.flights.size() + 1));
        flight.emplace();
      }
      flight->add(rows, r);
    }
  };
  auto end = stream_skyvane_csv(path, every_cell_checked(), sink);
  if (auto* error = std::get_if<CsvError>(&end)) return std::move(*error);
  if (flight) out.flights.push_back(flight->result(out.flights.size() + 1));
  out.notes = std::move(std::get<CsvStreamEnd>(end).notes);
  return out;
}

std::variant<StreamedLaps, CsvError> stream_laps(const std::filesystem::path& path,
                                                 const GateSet& gates) {
  FlightSplitter splitter;
  LapFinder finder(gates);
  const auto sink = [&](const SkyvaneCsv& rows, std::size_t first) {
    const double* t = rows.columns[csv_column::SIM_TIME].data();
    const double* x = rows.columns[csv_column::POS_X].data();
    const double* z = rows.columns[csv_column::POS_Z].data();
    const double* speed = rows.columns[csv_column::SPEED_MPS].data();
    for (std::size_t r = 0; r < rows.rows(); ++r) {
      if (splitter.starts_flight(t[r])) finder.start_flight();
      finder.add(first + r, t[r], x[r], z[r], speed[r]);
    }
  };
  auto end = stream_skyvane_csv(path, every_cell_checked(), sink);
  if (auto* error = std::get_if<CsvError>(&end)) return std::move(*error);
  return StreamedLaps{std::move(finder).finish(), std::move(std::get<CsvStreamEnd>(end).notes)};
}

}  // namespace skyvane
