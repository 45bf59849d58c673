// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/band_figures.h"

#include <algorithm>
#include <cmath>

#include "analysis/flight_summary.h"

namespace skyvane {

// Turns two cursor offsets into an ordered band of rows and then measures that band: the lowest,
// highest and mean finite value of a line, and the time and distance between its ends. A band
// includes both its ends, while spans and FlightRows stop before theirs, so both measuring
// functions add one to `last`.
BandRows band_rows(std::size_t a, std::size_t b, std::size_t rows) {
  const std::size_t last = rows == 0 ? 0 : rows - 1;
  a = std::min(a, last);
  b = std::min(b, last);
  return {std::min(a, b), std::max(a, b)};
}

std::optional<ValueFigures> value_figures(std::span<const double> values, BandRows band) {
  if (band.first >= values.size()) return std::nullopt;
  const auto rows = values.subspan(band.first, std::min(band.last + 1, values.size()) - band.first);
  std::optional<ValueFigures> out;
  double sum = 0.0;
  std::size_t count = 0;
  for (const double v : rows) {
    if (!std::isfinite(v)) continue;
    if (!out) out = ValueFigures{v, v, 0.0};
    out->low = std::min(out->low, v);
    out->high = std::max(out->high, v);
    sum += v;
    ++count;
  }
  if (out) out->mean = sum / double(count);
  return out;
}

BandFigures band_figures(const SkyvaneCsv& csv, const FlightRows& flight,
                         std::span<const double> times, BandRows band) {
  BandFigures out;
  if (band.last < times.size()) out.seconds = times[band.last] - times[band.first];
  // Band offsets count from the flight's start: in a flight from row 100, the band 5 to 9 becomes
  // rows 105 up to, not including, 110.
  const FlightRows rows{flight.first + band.first,
                        std::min(flight.first + band.last + 1, flight.end)};
  if (rows.size() == 1) {
    out.distance_m = 0.0;  // both cursors on one row
  } else if (rows.first < rows.end) {
    const auto distance = distance_flown(csv, rows);
    if (distance && std::isfinite(*distance)) out.distance_m = distance;
  }
  return out;
}

}  // namespace skyvane
