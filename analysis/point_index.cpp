// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/point_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skyvane {
namespace {

constexpr long MAX_SIDE = 1024;
constexpr double POINTS_PER_CELL = 4.0;

}  // namespace

PointIndex::PointIndex(std::span<const double> xs, std::span<const double> zs) {
  const std::size_t n = std::min(xs.size(), zs.size());
  double x1 = 0, z1 = 0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(xs[k]) || !std::isfinite(zs[k])) continue;
    if (count++ == 0) {
      x0_ = x1 = xs[k];
      z0_ = z1 = zs[k];
    }
    x0_ = std::min(x0_, xs[k]);
    x1 = std::max(x1, xs[k]);
    z0_ = std::min(z0_, zs[k]);
    z1 = std::max(z1, zs[k]);
  }
  if (count == 0) return;
  // About a few points a cell on a path spread over the square: a path is a line, so
  // most cells stay empty, and a query still looks at only a handful of points.
  side_ = std::clamp(long(std::sqrt(double(count) / POINTS_PER_CELL)), 1L, MAX_SIDE);
  cell_ = std::max({x1 - x0_, z1 - z0_, 1e-9}) / double(side_);
  // Counting sort by cell: two passes, no per-cell vectors.
  starts_.assign(std::size_t(side_ * side_) + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (std::isfinite(xs[k]) && std::isfinite(zs[k])) ++starts_[cell_of(xs[k], zs[k]) + 1];
  }
  for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
  rows_.resize(count);
  xs_.resize(count);
  zs_.resize(count);
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(xs[k]) || !std::isfinite(zs[k])) continue;
    const std::uint32_t at = next[cell_of(xs[k], zs[k])]++;
    rows_[at] = std::uint32_t(k);
    xs_[at] = xs[k];
    zs_[at] = zs[k];
  }
}

std::size_t PointIndex::cell_of(double x, double z) const {
  // Clamped while a double: a place far off the grid is beyond what a long holds.
  const double last = double(side_ - 1);
  const long cx = long(std::clamp(std::floor((x - x0_) / cell_), 0.0, last));
  const long cz = long(std::clamp(std::floor((z - z0_) / cell_), 0.0, last));
  return std::size_t(cz * side_ + cx);
}

template <typename Visit>
void PointIndex::visit_ring(long cx, long cz, long ring, Visit&& visit) const {
  const auto cell = [&](long x, long z) {
    if (x < 0 || z < 0 || x >= side_ || z >= side_) return;
    const std::size_t c = std::size_t(z * side_ + x);
    for (std::uint32_t e = starts_[c]; e < starts_[c + 1]; ++e) visit(e);
  };
  if (ring == 0) {
    cell(cx, cz);
    return;
  }
  for (long x = cx - ring; x <= cx + ring; ++x) {
    cell(x, cz - ring);
    cell(x, cz + ring);
  }
  for (long z = cz - ring + 1; z <= cz + ring - 1; ++z) {
    cell(cx - ring, z);
    cell(cx + ring, z);
  }
}

std::optional<std::size_t> PointIndex::nearest(double x, double z, double tolerance,
                                               std::size_t prefer) const {
  if (rows_.empty() || !std::isfinite(x) || !std::isfinite(z)) return std::nullopt;
  const std::size_t home = cell_of(x, z);
  const long cx = long(home) % side_;
  const long cz = long(home) / side_;
  const auto distance = [&](std::uint32_t e) { return std::hypot(xs_[e] - x, zs_[e] - z); };
  // A point in ring r lies at least (r - 1) cells from the place, wherever the place is
  // (outside the grid it is farther still): once the nearest found is within that,
  // no ring beyond can hold a nearer one.
  double best = std::numeric_limits<double>::infinity();
  for (long ring = 0; ring <= side_; ++ring) {
    if (best <= double(ring - 1) * cell_) break;
    visit_ring(cx, cz, ring, [&](std::uint32_t e) { best = std::min(best, distance(e)); });
  }
  // The rows as near as the nearest within the tolerance: the one closest to `prefer`.
  const double reach = best + std::max(tolerance, 0.0);
  std::size_t chosen = std::numeric_limits<std::size_t>::max();
  const auto gap = [&](std::size_t row) { return row > prefer ? row - prefer : prefer - row; };
  for (long ring = 0; ring <= side_; ++ring) {
    if (reach < double(ring - 1) * cell_) break;
    visit_ring(cx, cz, ring, [&](std::uint32_t e) {
      if (distance(e) > reach) return;
      const std::size_t row = rows_[e];
      if (chosen == std::numeric_limits<std::size_t>::max() || gap(row) < gap(chosen) ||
          (gap(row) == gap(chosen) && row < chosen)) {
        chosen = row;
      }
    });
  }
  return chosen;
}

}  // namespace skyvane
