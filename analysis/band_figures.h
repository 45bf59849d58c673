// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the rows between two cursors on a flight add up to: the time and the distance
// between them, and the lowest, highest and mean value of a line over them.

#include <cstddef>
#include <optional>
#include <span>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// The rows from one cursor to the other, both included, as offsets into a flight: the
// cursors in either order.
struct BandRows {
  std::size_t first = 0;
  std::size_t last = 0;
  friend bool operator==(const BandRows&, const BandRows&) = default;
};

// Offsets `a` and `b` of a flight of `rows` rows (at least one), each past its end
// taken as its last row.
BandRows band_rows(std::size_t a, std::size_t b, std::size_t rows);

struct ValueFigures {
  double low = 0.0;
  double high = 0.0;
  double mean = 0.0;
};

// Over the finite values of `band` in `values` (one per row of the flight): a gap in a
// line leaves its rows out, as the plot draws them; none without a finite value.
std::optional<ValueFigures> value_figures(std::span<const double> values, BandRows band);

struct BandFigures {
  double seconds = 0.0;              // from the first row's time to the last's
  std::optional<double> distance_m;  // flown, as the flight's own distance is summed
};

// `times` is the flight's time axis (one per row, never falling); `flight` its rows of
// `csv`.
BandFigures band_figures(const SkyvaneCsv& csv, const FlightRows& flight,
                         std::span<const double> times, BandRows band);

}  // namespace skyvane
