// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which rows of a long series to draw so that a line a few hundred pixels wide looks
// exactly as if every row had been drawn.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skyvane {

// A series of values over non-decreasing keys (a flight's column over its SimTime). For
// a key range drawn over a number of pixel columns it picks, per column, the rows of the
// lowest and the highest finite value and the first non-finite one, in row order: a
// line through them covers every pixel the whole line would, so a one-row spike stays
// visible, and a non-finite row still breaks the line. When the range holds few rows
// per column, every row in it is picked. The rows found by a min/max pyramid of blocks
// of BASE_ROWS << k rows, built once in O(n) (about 1.5 bytes a row), so a query costs
// a few lookups per column whatever the length.
//
// Holds the spans it was made with, not copies: they must outlive it. Rows are 32-bit
// indices (a series of 4 billion rows would not fit in memory anyway).
class LineEnvelope {
 public:
  static constexpr std::size_t BASE_ROWS = 32;
  static constexpr std::size_t NONE = SIZE_MAX;
  // Up to this many rows per pixel column the rows themselves are drawn.
  static constexpr std::size_t RAW_ROWS_PER_COLUMN = 2;

  // The rows of the lowest and highest finite value, and of the first non-finite one, in
  // a range (NONE where there is none). Ties go to the earlier row.
  struct Extremes {
    std::size_t min_row = NONE;
    std::size_t max_row = NONE;
    std::size_t gap_row = NONE;
  };

  LineEnvelope() = default;
  // `keys` and `values` of the same length; keys never fall (NaN keys not allowed).
  LineEnvelope(std::span<const double> keys, std::span<const double> values);

  std::size_t size() const noexcept { return values_.size(); }
  Extremes extremes(std::size_t first, std::size_t end) const;

  // The rows to draw for keys [lower, upper] over `columns` pixel columns, in row order,
  // into `rows` (cleared first). The last row before `lower` and the first after `upper`
  // are included, so the line runs on to the plot's edges. Fewer than one column counts
  // as one.
  void rows_to_draw(double lower, double upper, int columns, std::vector<std::size_t>& rows) const;

 private:
  struct Block {
    std::uint32_t min_row, max_row, gap_row;
  };
  static constexpr std::uint32_t NO_ROW = UINT32_MAX;

  Block scan(std::size_t first, std::size_t end) const;
  void merge(Block& into, const Block& other) const;
  void add_column(std::size_t first, std::size_t end, std::vector<std::size_t>& rows) const;

  std::span<const double> keys_;
  std::span<const double> values_;
  std::vector<std::vector<Block>> levels_;  // levels_[k][i]: rows [i, i + 1) * (BASE_ROWS << k)
};

}  // namespace skyvane
