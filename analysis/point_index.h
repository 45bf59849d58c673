// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nearest point of a flight's path to a place on the ground, fast on a million
// rows: the points are sorted once into a grid of square cells, and a query looks
// only at the cells around the place, ring by ring, until no nearer point can be left.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace skyvane {

// Built from the columns of a flight (x and z, one entry per row), which it does not
// keep. Rows without a finite x or z are left out. Immutable once built.
class PointIndex {
 public:
  PointIndex() = default;
  PointIndex(std::span<const double> xs, std::span<const double> zs);

  // The row nearest to (x, z). Points no more than `tolerance` farther than the nearest
  // count as near as it: of those, the one whose row is closest to `prefer` wins, so a
  // drag along a track flown many times stays on the lap it began on. None when empty.
  std::optional<std::size_t> nearest(double x, double z, double tolerance = 0.0,
                                     std::size_t prefer = 0) const;
  bool empty() const { return rows_.empty(); }

 private:
  std::size_t cell_of(double x, double z) const;
  template <typename Visit>
  void visit_ring(long cx, long cz, long ring, Visit&& visit) const;

  double x0_ = 0, z0_ = 0, cell_ = 1;
  long side_ = 0;                      // cells along each axis
  std::vector<std::uint32_t> starts_;  // per cell, its first entry in rows_; one more at the end
  std::vector<std::uint32_t> rows_;    // the rows, cell by cell
  std::vector<double> xs_, zs_;        // per entry of rows_
};

}  // namespace skyvane
