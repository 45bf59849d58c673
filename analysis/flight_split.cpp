// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/flight_split.h"

#include <optional>

#include "telemetry/flight_tracker.h"

namespace skyvane {

// Walks SimTime once and opens a flight wherever starts_new_flight says so; each flight first runs
// to the last row, then is cut back when the next one opens.
std::vector<FlightRows> split_flights(const SkyvaneCsv& csv) {
  std::vector<FlightRows> flights;
  const CsvColumn& time = csv.columns[csv_column::SIM_TIME];
  std::optional<double> prev_time;
  for (std::size_t r = 0; r < time.size(); ++r) {
    if (starts_new_flight(prev_time, time[r])) {
      if (!flights.empty()) flights.back().end = r;
      flights.push_back({r, time.size()});
    }
    prev_time = time[r];
  }
  return flights;
}

}  // namespace skyvane
