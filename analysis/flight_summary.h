// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures of one flight, as the review's summary shows them.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

// Non-finite cells are left out of every figure; a figure without any finite cell to
// come from is none. A step of the distance flown with a non-finite end is left out.
struct FlightSummary {
  std::size_t flight = 0;  // 1-based
  std::size_t rows = 0;
  std::optional<double> sim_time_start;           // first finite SimTime, s
  std::optional<double> sim_time_end;             // last finite SimTime, s
  std::optional<double> duration;                 // end minus start, s
  std::optional<double> distance_flown;           // sum of the straight 3D steps, m
  std::optional<double> top_speed_mps;            // highest Speed_mps
  std::optional<double> top_speed_kmh;            // top_speed_mps * 3.6
  std::optional<double> max_altitude;             // highest PosY, m
  std::optional<double> max_distance_from_start;  // highest DistanceToStart, m
  std::optional<double> min_voltage;              // lowest BatteryVoltage, V
  std::optional<double> charge_used;              // first minus last finite ChargePercent
  std::optional<double> mean_throttle;            // mean InputThrottle
  std::optional<double> peak_gyro;  // largest |GyroRoll|, |GyroPitch|, |GyroYaw|, deg/s
};

// The sum of the straight 3D steps between points given in order, a step with a
// non-finite end left out; none without a step.
class PathLength {
 public:
  void add(double x, double y, double z) noexcept;
  std::optional<double> sum() const noexcept { return sum_; }

 private:
  std::optional<double> sum_;
  bool prev_finite_ = false;  // false before the first point
  double px_ = 0.0, py_ = 0.0, pz_ = 0.0;
};

// One flight's figures as its rows come, in row order, so a recording can be summed up
// while it streams.
class FlightSummarizer {
 public:
  void add(const SkyvaneCsv& csv, std::size_t row) noexcept;
  FlightSummary result(std::size_t number) const;

 private:
  struct Fold {
    std::optional<double> first, last, max, min;
    void add(double v) noexcept;
  };
  std::size_t rows_ = 0;
  Fold time_, speed_, altitude_, from_start_, voltage_, charge_;
  std::array<Fold, 3> gyro_;  // of the cells' magnitudes
  double throttle_sum_ = 0.0;
  std::size_t throttle_cells_ = 0;
  PathLength distance_;
};

// The sum of the straight 3D steps between the rows, a step with a non-finite end left
// out; none without a step: the flight's distance flown, or of any run of its rows.
std::optional<double> distance_flown(const SkyvaneCsv& csv, const FlightRows& rows);

FlightSummary summarize_flight(const SkyvaneCsv& csv, const FlightRows& rows, std::size_t number);

// One summary per flight of split_flights, numbered from 1.
std::vector<FlightSummary> summarize_flights(const SkyvaneCsv& csv);

}  // namespace skyvane
