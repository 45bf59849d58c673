// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/recording_read.h"

#include <algorithm>
#include <cmath>

#include "analysis/laps.h"

namespace skyvane {
namespace {

namespace col = csv_column;

// Flights, courses and laps need these columns only; the others are counted, not read.
constexpr std::array<std::size_t, 4> READ = {col::TIMESTAMP, col::SIM_TIME, col::POS_X, col::POS_Z};

// The reader refuses a Timestamp that no 64-bit count holds; a cell outside it would
// make the conversion undefined, so it counts as no time here as well.
std::optional<std::int64_t> timestamp_ms(double cell) {
  if (!(cell >= -0x1p63 && cell < 0x1p63)) return std::nullopt;
  return static_cast<std::int64_t>(cell);
}

// The first and last finite cells of `column`.
std::pair<std::optional<double>, std::optional<double>> finite_ends(const CsvColumn& column) {
  const auto finite = [](double v) { return std::isfinite(v); };
  const auto a = std::find_if(column.begin(), column.end(), finite);
  if (a == column.end()) return {};
  return {*a, *std::find_if(column.rbegin(), column.rend(), finite)};
}

// One flight's figures, course and laps from its own rows.
void add_flight(RecordingContent& content, const SkyvaneCsv& rows, const CourseChoice& choice) {
  LibraryFlight flight;
  flight.flight = content.flights.size() + 1;
  flight.rows = rows.rows();
  if (auto [a, b] = finite_ends(rows.columns[col::TIMESTAMP]); a) {
    flight.start_ms = timestamp_ms(*a);
    flight.end_ms = timestamp_ms(*b);
  }
  if (auto [a, b] = finite_ends(rows.columns[col::SIM_TIME]); a) flight.duration_s = *b - *a;
  const FlightRows all{0, rows.rows()};
  auto course = flight_course(rows, all, flight.flight, choice);
  if (const auto* on = std::get_if<LibraryCourse>(&course)) {
    flight.course = on->name;
    flight.sectors = on->gates.splits.size() + 1;
    // Each flight starts its laps afresh, so the flight's own laps are those a lap finder
    // given every flight of its course finds in it.
    for (const Lap& lap : find_laps(rows, {all}, on->gates).laps) {
      RecordedLap out;
      out.flight = flight.flight;
      out.lap = lap.id.lap;
      out.time_s = lap.time_s;
      out.sectors_s = lap.sectors_s;
      out.start_ms = timestamp_ms(rows.cell(lap.start.row, col::TIMESTAMP));
      content.laps.push_back(std::move(out));
    }
  } else {
    flight.no_course = std::get<NoCourse>(std::move(course));
  }
  content.flights.push_back(std::move(flight));
}

}  // namespace

RecordingContent read_recording(const std::filesystem::path& path, const CourseChoice& choice) {
  RecordingContent content;
  // The file streams through; only the flight being read is kept, as it is the unit a
  // course and its laps are found in.
  SkyvaneCsv flight;
  FlightSplitter splitter;
  const auto end_flight = [&] {
    if (flight.rows() == 0) return;
    add_flight(content, flight, choice);
    for (std::size_t c : READ) flight.columns[c].clear();
  };
  // The block's rows join the flight in runs, cut where a flight starts.
  const auto take = [&](const SkyvaneCsv& rows, std::size_t first, std::size_t end) {
    for (std::size_t c : READ) {
      const auto& from = rows.columns[c];
      flight.columns[c].insert(flight.columns[c].end(), from.begin() + std::ptrdiff_t(first),
                               from.begin() + std::ptrdiff_t(end));
    }
  };
  const auto sink = [&](const SkyvaneCsv& rows, std::size_t) {
    const CsvColumn& stamps = rows.columns[col::TIMESTAMP];
    std::size_t run = 0;
    for (std::size_t r = 0; r < rows.rows(); ++r) {
      if (splitter.starts_flight(rows.columns[col::SIM_TIME][r])) {
        take(rows, run, r);
        run = r;
        end_flight();
      }
      if (std::isfinite(stamps[r])) {
        if (!content.start_ms) content.start_ms = timestamp_ms(stamps[r]);
        content.end_ms = timestamp_ms(stamps[r]);
      }
    }
    take(rows, run, rows.rows());
  };
  CsvReadOptions options;
  options.columns.reset();
  for (std::size_t c : READ) options.columns.set(c);
  auto streamed = stream_skyvane_csv(path, options, sink);
  if (auto* error = std::get_if<CsvError>(&streamed)) {
    RecordingContent unread;
    unread.error = std::move(error->message);
    return unread;
  }
  end_flight();
  content.rows = std::get<CsvStreamEnd>(streamed).rows;
  return content;
}

}  // namespace skyvane
