// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/streamed_figures.h"

#include <initializer_list>
#include <optional>

#include "analysis/flight_split.h"

namespace skyvane {
namespace {

// The columns a figure needs; every other cell is only checked to be a number, so that
// a damaged cell anywhere is refused as the whole file's read refuses it.
CsvReadOptions reading(std::initializer_list<std::size_t> columns) {
  CsvReadOptions options;
  // The default set holds all the columns, so it is emptied first; otherwise the loop would narrow
  // nothing.
  options.columns.reset();
  for (std::size_t c : columns) options.columns.set(c);
  options.check_every_cell = true;
  return options;
}

}  // namespace

std::variant<StreamedSummaries, CsvError> stream_summaries(const std::filesystem::path& path) {
  StreamedSummaries out;
  FlightSplitter splitter;
  // Lives outside the sink because a flight may run across several blocks; stays empty until a row
  // starts a flight, so a file without rows gives no summaries.
  std::optional<FlightSummarizer> flight;
  const auto sink = [&](const SkyvaneCsv& rows, std::size_t) {
    const CsvColumn& time = rows.columns[csv_column::SIM_TIME];
    for (std::size_t r = 0; r < rows.rows(); ++r) {
      if (splitter.starts_flight(time[r])) {
        // Flights are numbered from 1 in file order: with two already stored, the one closed here
        // is number 3.
        if (flight) out.flights.push_back(flight->result(out.flights.size() + 1));
        flight.emplace();
      }
      // Needs the splitter to have reported a start at or before this row, since that is what
      // creates the summarizer.
      flight->add(rows, r);
    }
  };
  namespace col = csv_column;
  // A column left out here reaches the sink empty, so this list must cover every cell the
  // summarizer reads.
  const CsvReadOptions options =
      reading({col::TIMESTAMP, col::SIM_TIME, col::POS_X, col::POS_Y, col::POS_Z,
               col::DISTANCE_TO_START, col::SPEED_MPS, col::INPUT_THROTTLE, col::BATTERY_VOLTAGE,
               col::CHARGE_PERCENT, col::GYRO_ROLL, col::GYRO_PITCH, col::GYRO_YAW});
  auto end = stream_skyvane_csv(path, options, sink);
  // Flights already closed before the error are dropped with `out`.
  if (auto* error = std::get_if<CsvError>(&end)) return std::move(*error);
  // No later start closes the last flight, so it is closed here.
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
      // Comes before the add, so that the row which starts a flight counts in the new one.
      if (splitter.starts_flight(t[r])) finder.start_flight();
      // The finder gets the row's place in the file, not in the block: r = 5 in a block with first
      // = 1000 is row 1005.
      finder.add(first + r, t[r], x[r], z[r], speed[r]);
    }
  };
  const CsvReadOptions options =
      reading({csv_column::TIMESTAMP, csv_column::SIM_TIME, csv_column::POS_X, csv_column::POS_Z,
               csv_column::SPEED_MPS});
  auto end = stream_skyvane_csv(path, options, sink);
  if (auto* error = std::get_if<CsvError>(&end)) return std::move(*error);
  return StreamedLaps{std::move(finder).finish(), std::move(std::get<CsvStreamEnd>(end).notes)};
}

}  // namespace skyvane
