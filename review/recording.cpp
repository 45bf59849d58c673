// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/recording.h"

#include <algorithm>
#include <cmath>

#include "ui/core_path.h"

namespace skyvane::review {

// Loads a recording into a shared read-only object and answers what goes with it: the course
// beside the file, a flight's time axis and the row at a time. row_at bisects, so it needs the
// never-falling axis that flight_times builds.
std::variant<std::shared_ptr<const Recording>, CsvError> load_recording(const QString& path) {
  CsvRead read = read_skyvane_csv(core_path(path));
  if (auto* error = std::get_if<CsvError>(&read)) return std::move(*error);
  auto recording = std::make_shared<Recording>();
  recording->path = path;
  recording->csv = std::move(std::get<SkyvaneCsv>(read));
  recording->flights = split_flights(recording->csv);
  recording->summaries = summarize_flights(recording->csv);
  return recording;
}

std::variant<std::optional<GateSet>, GateError> gates_beside(const QString& path) {
  CourseSources beside;
  beside.recording = core_path(path);
  return course_gates(beside);
}

std::vector<double> flight_times(const SkyvaneCsv& csv, const FlightRows& rows) {
  const auto& column = csv.columns[csv_column::SIM_TIME];
  std::vector<double> times(column.begin() + std::ptrdiff_t(rows.first),
                            column.begin() + std::ptrdiff_t(rows.end));
  double last = 0.0;
  if (const auto first =
          std::find_if(times.begin(), times.end(), [](double t) { return std::isfinite(t); });
      first != times.end()) {
    last = *first;
  }
  for (double& t : times) {
    // Times 1, NaN, 0.5, 2 become 1, 1, 1, 2.
    if (!std::isfinite(t) || t < last) t = last;
    last = t;
  }
  return times;
}

std::size_t row_at(const std::vector<double>& times, double time) {
  // Looks for the first later time and steps back one: in 0, 1, 1, 2 the time 1 gives offset 2,
  // the last of the equal rows.
  const auto after = std::upper_bound(times.begin(), times.end(), time);
  return after == times.begin() ? 0 : std::size_t(after - times.begin()) - 1;
}

}  // namespace skyvane::review
