// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/flight_summary.h"

#include <algorithm>
#include <cmath>

namespace skyvane {
namespace {

namespace col = csv_column;

// Reduces a flight's rows to its summary figures in one pass. Each row feeds a set of folds, a
// throttle sum and a path length, and result() derives the differences, the mean and the km/h from
// them without changing them. The batch functions run the same accumulator over each range from
// split_flights.
constexpr std::array<std::size_t, 3> GYROS = {col::GYRO_ROLL, col::GYRO_PITCH, col::GYRO_YAW};

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// A figure that overflowed (a sum of huge cells) has no number to show either.
std::optional<double> finite_or_none(std::optional<double> v) {
  return v && std::isfinite(*v) ? v : std::nullopt;
}

}  // namespace

void PathLength::add(double x, double y, double z) noexcept {
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
  // A broken point drops two steps, the one into it and the one out of it; the gap is not bridged
  // by a line between its good neighbours.
  if (prev_finite_ && finite) {
    const double dx = x - px_;
    const double dy = y - py_;
    const double dz = z - pz_;
    // The first step gives the sum its value, so a lone point has none while two equal points give
    // 0. From (0, 0, 0) to (3, 0, 4) adds 5.
    sum_ = sum_.value_or(0.0) + std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  prev_finite_ = finite;
  px_ = x;
  py_ = y;
  pz_ = z;
}

void FlightSummarizer::Fold::add(double v) noexcept {
  if (!std::isfinite(v)) return;
  if (!first) {
    // All four are set together, so the test of first also covers reading max and min below.
    first = last = max = min = v;
    return;
  }
  last = v;
  // std::max and std::min keep the first of equals (0 before -0 and the reverse).
  max = std::max(*max, v);
  min = std::min(*min, v);
}

void FlightSummarizer::add(const SkyvaneCsv& csv, std::size_t row) noexcept {
  const auto cell = [&](std::size_t c) { return csv.columns[c][row]; };
  ++rows_;
  time_.add(cell(col::SIM_TIME));
  speed_.add(cell(col::SPEED_MPS));
  altitude_.add(cell(col::POS_Y));
  from_start_.add(cell(col::DISTANCE_TO_START));
  voltage_.add(cell(col::BATTERY_VOLTAGE));
  charge_.add(cell(col::CHARGE_PERCENT));
  // Folding magnitudes makes max the largest rate either way: cells -300 and 200 give 300.
  for (std::size_t g = 0; g < GYROS.size(); ++g) gyro_[g].add(std::fabs(cell(GYROS[g])));
  if (const double throttle = cell(col::INPUT_THROTTLE); std::isfinite(throttle)) {
    throttle_sum_ += throttle;
    // Counted apart from rows_, since skipped cells in the divisor would pull the mean down.
    ++throttle_cells_;
  }
  distance_.add(cell(col::POS_X), cell(col::POS_Y), cell(col::POS_Z));
}

FlightSummary FlightSummarizer::result(std::size_t number) const {
  FlightSummary s;
  s.flight = number;
  s.rows = rows_;
  s.sim_time_start = time_.first;
  s.sim_time_end = time_.last;
  s.duration = finite_or_none(difference(s.sim_time_end, s.sim_time_start));
  s.distance_flown = finite_or_none(distance_.sum());
  s.top_speed_mps = speed_.max;
  if (s.top_speed_mps) s.top_speed_kmh = finite_or_none(*s.top_speed_mps * 3.6);
  s.max_altitude = altitude_.max;
  s.max_distance_from_start = from_start_.max;
  s.min_voltage = voltage_.min;
  // First minus last, so 90 down to 60 gives 30 and a charge that rose gives a negative figure.
  s.charge_used = finite_or_none(difference(charge_.first, charge_.last));
  if (throttle_cells_ > 0) {
    s.mean_throttle = finite_or_none(throttle_sum_ / static_cast<double>(throttle_cells_));
  }
  for (const Fold& gyro : gyro_) {
    // Magnitudes are at least 0, so starting from 0.0 changes no result.
    if (gyro.max) s.peak_gyro = std::max(s.peak_gyro.value_or(0.0), *gyro.max);
  }
  return s;
}

std::optional<double> distance_flown(const SkyvaneCsv& csv, const FlightRows& rows) {
  PathLength length;
  for (std::size_t r = rows.first; r < rows.end; ++r) {
    length.add(csv.columns[col::POS_X][r], csv.columns[col::POS_Y][r], csv.columns[col::POS_Z][r]);
  }
  return length.sum();
}

FlightSummary summarize_flight(const SkyvaneCsv& csv, const FlightRows& rows, std::size_t number) {
  FlightSummarizer summarizer;
  for (std::size_t r = rows.first; r < rows.end; ++r) summarizer.add(csv, r);
  return summarizer.result(number);
}

std::vector<FlightSummary> summarize_flights(const SkyvaneCsv& csv) {
  std::vector<FlightSummary> out;
  const auto flights = split_flights(csv);
  for (std::size_t k = 0; k < flights.size(); ++k) {
    out.push_back(summarize_flight(csv, flights[k], k + 1));
  }
  return out;
}

}  // namespace skyvane
