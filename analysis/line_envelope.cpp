// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/line_envelope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skyvane {

// Level 0 sums up blocks of BASE_ROWS rows and each level above pairs the blocks below it, up to a
// single block: 100 rows give 4, 2 and 1 blocks. An empty series leaves one empty level, which
// extremes never reads.
LineEnvelope::LineEnvelope(std::span<const double> keys, std::span<const double> values)
    : keys_(keys), values_(values) {
  std::vector<Block> level;
  level.reserve(values_.size() / BASE_ROWS + 1);
  for (std::size_t first = 0; first < values_.size(); first += BASE_ROWS) {
    level.push_back(scan(first, std::min(first + BASE_ROWS, values_.size())));
  }
  while (level.size() > 1) {
    std::vector<Block> up((level.size() + 1) / 2);
    for (std::size_t i = 0; i < up.size(); ++i) {
      up[i] = level[2 * i];
      if (2 * i + 1 < level.size()) merge(up[i], level[2 * i + 1]);
    }
    levels_.push_back(std::move(level));
    level = std::move(up);
  }
  levels_.push_back(std::move(level));
}

LineEnvelope::Block LineEnvelope::scan(std::size_t first, std::size_t end) const {
  Block block{NO_ROW, NO_ROW, NO_ROW};
  double low = 0.0;
  double high = 0.0;
  for (std::size_t r = first; r < end; ++r) {
    const double v = values_[r];
    if (!std::isfinite(v)) {
      if (block.gap_row == NO_ROW) block.gap_row = std::uint32_t(r);
    } else if (block.min_row == NO_ROW) {
      // The first finite value sets both ends, so a later one can pass at most one of them and the
      // else-if chain misses nothing.
      block.min_row = block.max_row = std::uint32_t(r);
      low = high = v;
    } else if (v < low) {
      low = v;
      block.min_row = std::uint32_t(r);
    } else if (v > high) {
      high = v;
      block.max_row = std::uint32_t(r);
    }
  }
  return block;
}

// Merging is the same in any order: the earlier row wins a tie.
void LineEnvelope::merge(Block& into, const Block& other) const {
  // NO_ROW is sorted out before values_ is indexed. For values 3 and 5, vb < va is false, which
  // picks a for the lowest and b for the highest.
  auto pick = [this](std::uint32_t a, std::uint32_t b, bool want_low) {
    if (a == NO_ROW) return b;
    if (b == NO_ROW) return a;
    const double va = values_[a];
    const double vb = values_[b];
    if (va == vb) return std::min(a, b);
    return (vb < va) == want_low ? b : a;
  };
  into.min_row = pick(into.min_row, other.min_row, true);
  into.max_row = pick(into.max_row, other.max_row, false);
  into.gap_row = std::min(into.gap_row, other.gap_row);
}

LineEnvelope::Extremes LineEnvelope::extremes(std::size_t first, std::size_t end) const {
  end = std::min(end, size());
  Block found{NO_ROW, NO_ROW, NO_ROW};
  if (first < end) {
    // Whole blocks from the pyramid, the rows around them one by one.
    std::size_t low = (first + BASE_ROWS - 1) / BASE_ROWS;
    std::size_t high = end / BASE_ROWS;
    // No whole block lies inside, as for rows [10, 20), where low is 1 and high 0: the split below
    // would scan past the end.
    if (low >= high) {
      found = scan(first, end);
    } else {
      found = scan(first, low * BASE_ROWS);
      merge(found, scan(high * BASE_ROWS, end));
      // For rows [10, 200) low is 1 and high 6: block 1 comes from level 0, then blocks 2-3 and
      // 4-5 as entries 1 and 2 of level 1. At an odd bound the block's partner lies outside the
      // range, so the block is merged alone before both bounds halve.
      for (std::size_t k = 0; low < high; ++k, low /= 2, high /= 2) {
        if (low % 2 == 1) merge(found, levels_[k][low++]);
        if (high % 2 == 1) merge(found, levels_[k][--high]);
      }
    }
  }
  auto widen = [](std::uint32_t r) { return r == NO_ROW ? NONE : std::size_t(r); };
  return {widen(found.min_row), widen(found.max_row), widen(found.gap_row)};
}

void LineEnvelope::add_column(std::size_t first, std::size_t end,
                              std::vector<std::size_t>& rows) const {
  const Extremes e = extremes(first, end);
  std::array<std::size_t, 3> picked{e.min_row, e.max_row, e.gap_row};
  // Sorting gives row order and puts NONE, the largest value, last; a row picked twice, as lowest
  // and highest of a flat column, is then adjacent and goes in once.
  std::sort(picked.begin(), picked.end());
  for (const std::size_t r : picked) {
    if (r != NONE && (rows.empty() || rows.back() != r)) rows.push_back(r);
  }
}

void LineEnvelope::rows_to_draw(double lower, double upper, int columns,
                                std::vector<std::size_t>& rows) const {
  rows.clear();
  if (size() == 0) return;
  const auto key_begin = keys_.begin();
  // Rows [first, end) lie within the range; one more on each side reaches the edges.
  const std::size_t first =
      std::size_t(std::lower_bound(key_begin, keys_.end(), lower) - key_begin);
  const std::size_t end = std::size_t(std::upper_bound(key_begin, keys_.end(), upper) - key_begin);
  if (first > 0) rows.push_back(first - 1);
  const std::size_t count = end > first ? end - first : 0;
  // Even a box squeezed to nothing draws a column: every row would cost far more.
  columns = std::max(columns, 1);
  if (count <= RAW_ROWS_PER_COLUMN * std::size_t(columns)) {
    for (std::size_t r = first; r < end; ++r) rows.push_back(r);
  } else if (!(upper > lower)) {
    // With `lower` equal to `upper` the column width would be 0, so the whole range becomes one
    // column.
    add_column(first, end, rows);
  } else {
    const double width = (upper - lower) / double(columns);
    std::size_t from = first;
    for (int c = 1; c <= columns && from < end; ++c) {
      const double edge = lower + width * double(c);
      // The last column takes the rest, since its rounded edge could fall short of `upper`. Over 0
      // to 10 in 5 columns a key of 2 goes to the second column, and 10 to the last.
      const std::size_t to =
          c == columns ? end
                       : std::size_t(std::lower_bound(key_begin + std::ptrdiff_t(from),
                                                      key_begin + std::ptrdiff_t(end), edge) -
                                     key_begin);
      if (to > from) add_column(from, to, rows);
      from = to;
    }
  }
  if (end < size()) rows.push_back(end);
}

}  // namespace skyvane
