// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flights of a recording, split where the live listener took a new start point.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/skyvane_csv.h"

namespace skyvane {

// Rows [first, end) of a recording.
struct FlightRows {
  std::size_t first = 0;
  std::size_t end = 0;

  std::size_t size() const noexcept { return end - first; }
  friend bool operator==(const FlightRows&, const FlightRows&) = default;
};

// Where flights start, as the rows come: true for a row that starts one.
class FlightSplitter {
 public:
  bool starts_flight(double sim_time) noexcept;

 private:
  std::optional<double> prev_time_;
};

// The flights in row order; none for a file without rows. A file holds one listening
// session, so its first row starts a flight and starts_new_flight decides the others.
std::vector<FlightRows> split_flights(const SkyvaneCsv& csv);

}  // namespace skyvane
