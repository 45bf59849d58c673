// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/flight_split.h"

#include "telemetry/flight_tracker.h"

namespace skyvane {

// Cuts a recording into row ranges in one pass: the splitter sets each row's time against the one
// before, and a row that starts a flight opens a range and closes the previous one.
bool FlightSplitter::starts_flight(double sim_time) noexcept {
  const bool starts = starts_new_flight(prev_time_, sim_time);
  prev_time_ = sim_time;
  return starts;
}

std::vector<FlightRows> split_flights(const SkyvaneCsv& csv) {
  std::vector<FlightRows> flights;
  const CsvColumn& time = csv.columns[csv_column::SIM_TIME];
  FlightSplitter splitter;
  for (std::size_t r = 0; r < time.size(); ++r) {
    if (splitter.starts_flight(time[r])) {
      if (!flights.empty()) flights.back().end = r;
      // Runs to the last row until a later start cuts it back.
      flights.push_back({r, time.size()});
    }
  }
  return flights;
}

}  // namespace skyvane
