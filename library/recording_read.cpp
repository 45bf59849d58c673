// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/recording_read.h"

#include <cmath>
#include <map>

#include "analysis/laps.h"

namespace skyvane {
namespace {

// The reader refuses a Timestamp that no 64-bit count holds; a cell outside it would
// make the conversion undefined, so it counts as no time here as well.
std::optional<std::int64_t> timestamp_ms(double cell) {
  if (!(cell >= -0x1p63 && cell < 0x1p63)) return std::nullopt;
  return static_cast<std::int64_t>(cell);
}

// The first and last finite cells of `column` within rows [first, end).
std::pair<std::optional<double>, std::optional<double>> finite_ends(const CsvColumn& column,
                                                                    std::size_t first,
                                                                    std::size_t end) {
  std::optional<double> a;
  std::optional<double> b;
  for (std::size_t r = first; r < end; ++r) {
    if (std::isfinite(column[r])) {
      a = column[r];
      break;
    }
  }
  for (std::size_t r = end; r > first; --r) {
    if (std::isfinite(column[r - 1])) {
      b = column[r - 1];
      break;
    }
  }
  return {a, b};
}

}  // namespace

RecordingContent read_recording(const std::filesystem::path& path, const CourseChoice& choice) {
  RecordingContent content;
  // Flights, courses and laps need these columns only; the others are counted, not read.
  CsvReadOptions options;
  options.columns.reset();
  for (std::size_t c :
       {csv_column::TIMESTAMP, csv_column::SIM_TIME, csv_column::POS_X, csv_column::POS_Z}) {
    options.columns.set(c);
  }
  CsvRead read = read_skyvane_csv(path, options);
  if (auto* error = std::get_if<CsvError>(&read)) {
    content.error = error->message;
    return content;
  }
  const SkyvaneCsv& csv = std::get<SkyvaneCsv>(read);
  content.rows = csv.rows();
  const auto& stamps = csv.columns[csv_column::TIMESTAMP];
  const auto& sim = csv.columns[csv_column::SIM_TIME];
  if (auto [a, b] = finite_ends(stamps, 0, csv.rows()); a) {
    content.start_ms = timestamp_ms(*a);
    content.end_ms = timestamp_ms(*b);
  }

  const std::vector<FlightRows> flights = split_flights(csv);
  const auto courses = flight_courses(csv, flights, choice);
  // The flights of each course go through the lap finder together, as one recording.
  std::map<std::string, std::vector<std::size_t>> by_course;
  std::map<std::string, const GateSet*> gates_of;
  for (std::size_t f = 0; f < flights.size(); ++f) {
    LibraryFlight flight;
    flight.flight = f + 1;
    flight.rows = flights[f].size();
    if (auto [a, b] = finite_ends(stamps, flights[f].first, flights[f].end); a) {
      flight.start_ms = timestamp_ms(*a);
      flight.end_ms = timestamp_ms(*b);
    }
    if (auto [a, b] = finite_ends(sim, flights[f].first, flights[f].end); a) {
      flight.duration_s = *b - *a;
    }
    if (const auto* course = std::get_if<LibraryCourse>(&courses[f])) {
      flight.course = course->name;
      flight.sectors = course->gates.splits.size() + 1;
      by_course[course->name].push_back(f);
      gates_of[course->name] = &course->gates;
    } else {
      flight.no_course = std::get<NoCourse>(courses[f]);
    }
    content.flights.push_back(std::move(flight));
  }
  for (const auto& [name, members] : by_course) {
    std::vector<FlightRows> rows;
    for (std::size_t f : members) rows.push_back(flights[f]);
    const LapTable table = find_laps(csv, rows, *gates_of[name]);
    for (const Lap& lap : table.laps) {
      RecordedLap out;
      out.flight = members[lap.id.flight - 1] + 1;
      out.lap = lap.id.lap;
      out.time_s = lap.time_s;
      out.sectors_s = lap.sectors_s;
      out.start_ms = timestamp_ms(csv.cell(lap.start.row, csv_column::TIMESTAMP));
      content.laps.push_back(std::move(out));
    }
  }
  std::sort(content.laps.begin(), content.laps.end(), [](const auto& a, const auto& b) {
    return a.flight != b.flight ? a.flight < b.flight : a.lap < b.lap;
  });
  return content;
}

}  // namespace skyvane
