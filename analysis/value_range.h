// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The range a colour scale spans for a column of a flight: wide enough for what the
// flight mostly did, narrow enough that one spike or the take-off does not wash the
// rest into one colour.

#include <optional>
#include <span>

namespace skyvane {

struct ValueRange {
  double low = 0.0;
  double high = 0.0;
  bool operator==(const ValueRange&) const = default;
};

// The value a `share` (0 to 1) of the finite values lie at or below, nearest rank;
// none without a finite value.
std::optional<double> percentile(std::span<const double> values, double share);

// Any channel: its 1st to 99th percentile of the finite values, so a single glitch
// does not set the scale. None without a finite value.
std::optional<ValueRange> channel_range(std::span<const double> values);

// Speeds below this (m/s) are a drone on the ground or hovering to land.
inline constexpr double MOVING_MPS = 3.0;
inline constexpr double RACING_LOW_SHARE = 0.05;
inline constexpr double RACING_HIGH_SHARE = 0.99;

// The flight's racing speeds: from the 5th to the 99th percentile of the finite speeds
// of the rows at MOVING_MPS or faster. Take-off and landing pass through every speed
// from 0 in a moment; leaving the rows at a standstill out and taking the low end at a
// percentile keeps the scale on the speeds the course was flown at, so the racing line
// spans the colours instead of sitting in the fast half. A flight that never moved
// takes all its finite speeds; none without one.
std::optional<ValueRange> racing_speed_range(std::span<const double> speeds);

}  // namespace skyvane
