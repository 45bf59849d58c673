// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/value_range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace skyvane {
namespace {

// The floor of finite_of that lets every finite value through.
constexpr double NO_FLOOR = -std::numeric_limits<double>::infinity();

// Reorders the caller's vector. With 101 values, a share of 0.05 gives rank 5, the sixth smallest;
// with 11 values, 0.99 gives 9.9, rounded to 10, the largest.
std::optional<double> nth_share(std::vector<double>& finite, double share) {
  if (finite.empty()) return std::nullopt;
  const double rank = std::clamp(share, 0.0, 1.0) * double(finite.size() - 1);
  const auto nth = finite.begin() + std::ptrdiff_t(std::lround(rank));
  // Linear time: a million rows are not sorted for two numbers.
  std::nth_element(finite.begin(), nth, finite.end());
  return *nth;
}

// Dropping NaN here also matters to nth_element, whose ordering NaN would break.
std::vector<double> finite_of(std::span<const double> values, double at_least) {
  std::vector<double> finite;
  finite.reserve(values.size());
  for (const double v : values) {
    if (std::isfinite(v) && v >= at_least) finite.push_back(v);
  }
  return finite;
}

// Takes its own copy because nth_share reorders it.
std::optional<ValueRange> range_of(std::vector<double> finite, double low, double high) {
  const auto lo = nth_share(finite, low);
  if (!lo) return std::nullopt;
  // The first call's reordering does no harm, as nth_element expects no order. The vector is known
  // not to be empty, so the second result can be dereferenced.
  return ValueRange{*lo, *nth_share(finite, high)};
}

}  // namespace

std::optional<double> percentile(std::span<const double> values, double share) {
  auto finite = finite_of(values, NO_FLOOR);
  return nth_share(finite, share);
}

std::optional<ValueRange> channel_range(std::span<const double> values) {
  return range_of(finite_of(values, NO_FLOOR), 0.01, 0.99);
}

std::optional<ValueRange> racing_speed_range(std::span<const double> speeds) {
  auto moving = finite_of(speeds, MOVING_MPS);
  // Without this second pass, a flight wholly below MOVING_MPS would have no range.
  if (moving.empty()) moving = finite_of(speeds, NO_FLOOR);
  return range_of(std::move(moving), RACING_LOW_SHARE, RACING_HIGH_SHARE);
}

}  // namespace skyvane
