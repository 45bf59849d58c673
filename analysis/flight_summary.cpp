// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/flight_summary.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace skyvane {
namespace {

namespace col = csv_column;

// The finite cells of one column within a flight, folded as the figure wants.
class Column {
 public:
  Column(const SkyvaneCsv& csv, std::size_t column, const FlightRows& rows)
      : cells_(csv.columns[column].data() + rows.first, rows.size()) {}

  template <typename Pick>
  std::optional<double> fold(Pick pick) const {
    std::optional<double> out;
    for (double v : cells_) {
      if (std::isfinite(v)) out = out ? pick(*out, v) : v;
    }
    return out;
  }
  std::optional<double> max() const {
    return fold([](double a, double b) { return std::max(a, b); });
  }
  std::optional<double> min() const {
    return fold([](double a, double b) { return std::min(a, b); });
  }
  std::optional<double> first() const {
    return fold([](double a, double) { return a; });
  }
  std::optional<double> last() const {
    return fold([](double, double b) { return b; });
  }
  std::optional<double> mean() const {
    double sum = 0.0;
    std::size_t n = 0;
    for (double v : cells_) {
      if (std::isfinite(v)) {
        sum += v;
        ++n;
      }
    }
    if (n == 0) return std::nullopt;
    return sum / static_cast<double>(n);
  }

 private:
  std::span<const double> cells_;
};

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

std::optional<double> peak_gyro(const SkyvaneCsv& csv, const FlightRows& rows) {
  std::optional<double> peak;
  for (std::size_t c : {col::GYRO_ROLL, col::GYRO_PITCH, col::GYRO_YAW}) {
    const auto high = Column(csv, c, rows).fold([](double a, double b) {
      return std::max(std::fabs(a), std::fabs(b));
    });
    if (high) peak = std::max(peak.value_or(0.0), std::fabs(*high));
  }
  return peak;
}

// A figure that overflowed (a sum of huge cells) has no number to show either.
std::optional<double> finite_or_none(std::optional<double> v) {
  return v && std::isfinite(*v) ? v : std::nullopt;
}

}  // namespace

std::optional<double> distance_flown(const SkyvaneCsv& csv, const FlightRows& rows) {
  const auto& x = csv.columns[col::POS_X];
  const auto& y = csv.columns[col::POS_Y];
  const auto& z = csv.columns[col::POS_Z];
  auto finite = [&](std::size_t r) {
    return std::isfinite(x[r]) && std::isfinite(y[r]) && std::isfinite(z[r]);
  };
  std::optional<double> sum;
  for (std::size_t r = rows.first + 1; r < rows.end; ++r) {
    if (!finite(r - 1) || !finite(r)) continue;
    const double dx = x[r] - x[r - 1];
    const double dy = y[r] - y[r - 1];
    const double dz = z[r] - z[r - 1];
    sum = sum.value_or(0.0) + std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return sum;
}

FlightSummary summarize_flight(const SkyvaneCsv& csv, const FlightRows& rows, std::size_t number) {
  FlightSummary s;
  s.flight = number;
  s.rows = rows.size();
  const Column time(csv, col::SIM_TIME, rows);
  s.sim_time_start = time.first();
  s.sim_time_end = time.last();
  s.duration = finite_or_none(difference(s.sim_time_end, s.sim_time_start));
  s.distance_flown = finite_or_none(distance_flown(csv, rows));
  s.top_speed_mps = Column(csv, col::SPEED_MPS, rows).max();
  if (s.top_speed_mps) s.top_speed_kmh = finite_or_none(*s.top_speed_mps * 3.6);
  s.max_altitude = Column(csv, col::POS_Y, rows).max();
  s.max_distance_from_start = Column(csv, col::DISTANCE_TO_START, rows).max();
  s.min_voltage = Column(csv, col::BATTERY_VOLTAGE, rows).min();
  const Column charge(csv, col::CHARGE_PERCENT, rows);
  s.charge_used = finite_or_none(difference(charge.first(), charge.last()));
  s.mean_throttle = finite_or_none(Column(csv, col::INPUT_THROTTLE, rows).mean());
  s.peak_gyro = peak_gyro(csv, rows);
  return s;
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
