// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_state.h"

#include <algorithm>
#include <cmath>

namespace skyvane {

// Turns telemetry updates into the values of one overlay frame. OverlayFlightWatch::add gathers
// the flight's figures update by update, overlay_values joins them to the update's own values, and
// volts_per_cell divides by the guessed cell count.
OverlayValues overlay_values(const TelemetryUpdate& update, const OverlayFlightFigures& flight) {
  OverlayValues s;
  static_cast<TelemetryJsonValues&>(s) = telemetry_json_values(update);
  s.flight = flight;
  return s;
}

std::optional<double> volts_per_cell(const OverlayValues& state) {
  if (!state.flight.battery_cells || !std::isfinite(state.battery_v)) return std::nullopt;
  return state.battery_v / *state.flight.battery_cells;
}

std::optional<int> battery_cells(double volts) noexcept {
  constexpr double CELL_MAX_V = 4.35;
  constexpr int MOST_CELLS = 14;
  if (!std::isfinite(volts) || volts <= 0.5) return std::nullopt;
  // For example, 16.8 V / 4.35 V is about 3.86, rounded up to 4 cells.
  return std::clamp(static_cast<int>(std::ceil(volts / CELL_MAX_V)), 1, MOST_CELLS);
}

const OverlayFlightFigures& OverlayFlightWatch::add(const TelemetryUpdate& update) noexcept {
  const double time = update.telemetry.time;
  // Resetting first lets the update that opens a flight count towards its figures.
  if (starts_new_flight(prev_time_, time)) {
    figures_ = {};
    first_time_.reset();
    highest_v_ = 0.0;
  }
  prev_time_ = time;
  if (std::isfinite(time)) {
    if (!first_time_) first_time_ = time;
    figures_.flight_time_s = std::max(0.0, time - *first_time_);
  }
  if (std::isfinite(update.speed_mps)) {
    figures_.top_speed_mps = std::max(figures_.top_speed_mps, update.speed_mps);
  }
  const double v = update.telemetry.battery_voltage;
  // Only a new highest voltage renews the guess, so a sag from 16.8 V to 13.0 V keeps 4 cells
  // instead of giving 3.
  if (std::isfinite(v) && v > highest_v_) {
    highest_v_ = v;
    figures_.battery_cells = battery_cells(v);
  }
  return figures_;
}

}  // namespace skyvane
