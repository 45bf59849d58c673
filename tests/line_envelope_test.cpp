// SPDX-License-Identifier: GPL-3.0-or-later
// LineEnvelope against the rows themselves: every pixel column keeps its true lowest and
// highest value and its first gap, and a short range is drawn row by row.

#include "analysis/line_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace skyvane {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Row r is the pair keys[r], values[r], so both vectors must have the same length. columns_of and
// expect_envelope also rely on the keys ascending.
struct Series {
  std::vector<double> keys, values;
};

// Keys 0, 0.01, 0.02, ... and values from `value_at`.
Series series(std::size_t n, const std::function<double(std::size_t)>& value_at) {
  Series s;
  for (std::size_t r = 0; r < n; ++r) {
    // Multiplied from the row number rather than summed, so rounding errors do not build up over a
    // million rows.
    s.keys.push_back(double(r) * 0.01);
    s.values.push_back(value_at(r));
  }
  return s;
}

// Random values with about `gap_share` of the rows set to NaN. A share of 0.0 gives no gaps, since
// the draw is at least 0 and the test is a strict less-than. The fixed seed makes a failing case
// repeatable.
Series noise(std::size_t n, unsigned seed, double gap_share) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  return series(n, [&](std::size_t) { return share(random) < gap_share ? NaN : value(random); });
}

// The rows of keys [lower, upper] as the envelope must split them into `columns`.
std::vector<std::vector<std::size_t>> columns_of(const Series& s, double lower, double upper,
                                                 int columns) {
  std::vector<std::vector<std::size_t>> out(static_cast<std::size_t>(columns));
  const double width = (upper - lower) / double(columns);
  for (std::size_t r = 0; r < s.keys.size(); ++r) {
    if (s.keys[r] < lower || s.keys[r] > upper) continue;
    // A key on a border belongs to the column on its right, and the last column also takes `upper`
    // itself. With 0 to 10 in 4 columns the width is 2.5: key 2.5 goes to column 1 and key 10
    // stays in column 3.
    std::size_t c = 0;
    while (c + 1 < std::size_t(columns) && s.keys[r] >= lower + width * double(c + 1)) ++c;
    out[c].push_back(r);
  }
  return out;
}

// Checks what rows_to_draw gave against the rows themselves.
void expect_envelope(const Series& s, double lower, double upper, int columns) {
  const LineEnvelope envelope(s.keys, s.values);
  std::vector<std::size_t> rows;
  envelope.rows_to_draw(lower, upper, columns, rows);
  // Order comes first: adjacent_find sees only neighbouring duplicates, and the walk over the
  // columns below needs ascending rows.
  ASSERT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  ASSERT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "a row twice";

  std::vector<std::size_t> inside;
  for (std::size_t r = 0; r < s.keys.size(); ++r) {
    if (s.keys[r] >= lower && s.keys[r] <= upper) inside.push_back(r);
  }
  // The neighbours just outside the range, so the line reaches the edges.
  std::vector<std::size_t> expected_outside;
  // A range that begins at the first row or ends at the last has no neighbour on that side.
  if (!inside.empty() && inside.front() > 0) expected_outside.push_back(inside.front() - 1);
  if (!inside.empty() && inside.back() + 1 < s.keys.size()) {
    expected_outside.push_back(inside.back() + 1);
  }
  std::vector<std::size_t> outside;
  std::vector<std::size_t> picked;
  for (const std::size_t r : rows) {
    (s.keys[r] >= lower && s.keys[r] <= upper ? picked : outside).push_back(r);
  }
  // With no row in the range, the neighbours are left unchecked; the comparison below still
  // demands that nothing inside was picked.
  if (!inside.empty()) {
    EXPECT_EQ(outside, expected_outside);
  }

  if (inside.size() <= LineEnvelope::RAW_ROWS_PER_COLUMN * std::size_t(columns)) {
    EXPECT_EQ(picked, inside) << "few rows: each is drawn";
    return;
  }
  const auto by_column = columns_of(s, lower, upper, columns);
  std::size_t next = 0;
  for (std::size_t c = 0; c < by_column.size(); ++c) {
    const auto& column = by_column[c];
    std::vector<std::size_t> want;
    // NaN and both infinities count as gaps. They are skipped before any comparison, because NaN
    // compares false with everything and an infinity would win as an extreme.
    auto finite = [&](std::size_t r) { return std::isfinite(s.values[r]); };
    const auto first_finite = std::find_if(column.begin(), column.end(), finite);
    if (first_finite != column.end()) {
      // Both start at the first finite row and move only on a strictly lower or higher value, so
      // the earliest of equal rows is the one expected.
      std::size_t low = *first_finite, high = *first_finite;
      for (const std::size_t r : column) {
        if (!finite(r)) continue;
        if (s.values[r] < s.values[low]) low = r;
        if (s.values[r] > s.values[high]) high = r;
      }
      want.push_back(low);
      want.push_back(high);
    }
    const auto gap = std::find_if_not(column.begin(), column.end(), finite);
    if (gap != column.end()) want.push_back(*gap);
    // The three rows can come in any order, and lowest and highest may be one row. Low 40, high 12
    // and gap 30 become 12, 30, 40; a flat column without gaps leaves a single row.
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    std::vector<std::size_t> got;
    // Takes the picks up to this column's last row. The empty check must precede back(), which is
    // undefined on an empty vector; an empty column expects no picks.
    while (next < picked.size() && !column.empty() && picked[next] <= column.back()) {
      got.push_back(picked[next++]);
    }
    EXPECT_EQ(got, want) << "column " << c << " of " << columns;
  }
  EXPECT_EQ(next, picked.size()) << "rows picked outside every column";
}

struct Case {
  std::string name;
  Series s;
  double lower, upper;
  int columns;
};

TEST(LineEnvelope, EachColumnKeepsItsLowestHighestAndFirstGap) {
  // In the first case columns are 0.9999 wide, so the spike at row 5003 (key 50.03) falls in
  // column 50 and the dip at row 7001 in column 70. In the range past the end, all rows from key
  // 9.0 on share the first of 3 columns and the other two stay empty.
  const std::vector<Case> cases = {
      {"spike and dip inside one column each",
       series(10000, [](std::size_t r) { return r == 5003   ? 100.0
                                                : r == 7001 ? -50.0
                                                            : 0.0; }),
       0.0, 99.99, 100},
      {"flat line", series(10000, [](std::size_t) { return 3.5; }), 0.0, 99.99, 300},
      {"noise, a length that is no multiple of a block", noise(100003, 1, 0.0), 0.0, 1000.02, 997},
      {"noise zoomed into the middle", noise(100003, 2, 0.0), 123.456, 345.678, 640},
      {"noise with scattered gaps", noise(50000, 3, 0.01), 0.0, 499.99, 800},
      {"a run of NaN across columns",
       series(20000, [](std::size_t r) { return r >= 4000 && r < 9000 ? NaN : double(r % 7); }),
       0.0, 199.99, 50},
      {"infinities are gaps too",
       series(20000, [](std::size_t r) { return r == 777   ? INF
                                                : r == 778 ? -INF
                                                           : 1.0; }), 0.0,
       199.99, 64},
      {"all gaps", series(5000, [](std::size_t) { return NaN; }), 0.0, 49.99, 10},
      {"few rows per column: drawn row by row", noise(1000, 4, 0.05), 2.0, 2.5, 400},
      {"a range smaller than one row's step", noise(1000, 5, 0.0), 2.001, 2.002, 400},
      {"a range past the end", noise(1000, 6, 0.0), 9.0, 50.0, 3},
      {"one column", noise(1000, 7, 0.0), 0.0, 9.99, 1},
  };
  for (const Case& c : cases) {
    // An ASSERT failing in expect_envelope ends only that call, so the remaining cases still run;
    // the trace tells which case failed.
    SCOPED_TRACE(c.name);
    expect_envelope(c.s, c.lower, c.upper, c.columns);
  }
}

TEST(LineEnvelope, ASpikeSurvivesAndAFlatLineNeedsARowPerColumn) {
  const Series spiky =
      series(1000000, [](std::size_t r) { return r == 654321 ? 1e6 : std::sin(double(r)); });
  const LineEnvelope envelope(spiky.keys, spiky.values);
  std::vector<std::size_t> rows;
  // Each column is 10 wide and holds about 1000 rows. Without gaps it needs at most its lowest and
  // highest row, hence 2000 in all; the range covers the whole series, so no outside neighbour
  // adds to that.
  envelope.rows_to_draw(0.0, 10000.0, 1000, rows);
  EXPECT_NE(std::find(rows.begin(), rows.end(), 654321), rows.end());
  EXPECT_LE(rows.size(), 2000u);

  const Series flat = series(1000000, [](std::size_t) { return -2.0; });
  const LineEnvelope level(flat.keys, flat.values);
  // `rows` still holds the spiky result, so the limit also requires the call to replace it rather
  // than append.
  level.rows_to_draw(0.0, 10000.0, 1000, rows);
  EXPECT_LE(rows.size(), 1000u);
}

TEST(LineEnvelope, ExtremesOfAnyRangeAreTheRowsOwn) {
  const Series s = noise(4133, 8, 0.02);
  const LineEnvelope envelope(s.keys, s.values);
  std::mt19937 random(9);
  // The upper bound is inclusive, so `end` can be one past the last row. Equal draws give an empty
  // range, where all three rows must be NONE.
  std::uniform_int_distribution<std::size_t> row(0, s.values.size());
  for (int i = 0; i < 2000; ++i) {
    std::size_t first = row(random), end = row(random);
    if (first > end) std::swap(first, end);
    // The reference is a plain scan of [first, end), keeping the earliest row among equal values.
    LineEnvelope::Extremes want;
    for (std::size_t r = first; r < end; ++r) {
      const double v = s.values[r];
      if (!std::isfinite(v)) {
        if (want.gap_row == LineEnvelope::NONE) want.gap_row = r;
        continue;
      }
      if (want.min_row == LineEnvelope::NONE || v < s.values[want.min_row]) want.min_row = r;
      if (want.max_row == LineEnvelope::NONE || v > s.values[want.max_row]) want.max_row = r;
    }
    const auto got = envelope.extremes(first, end);
    ASSERT_EQ(got.min_row, want.min_row) << first << ".." << end;
    ASSERT_EQ(got.max_row, want.max_row) << first << ".." << end;
    ASSERT_EQ(got.gap_row, want.gap_row) << first << ".." << end;
  }
}

TEST(LineEnvelope, NoWidthOrNoTimeSpanDrawsOneColumnNotEveryRow) {
  const Series s = noise(10000, 10, 0.0);
  const LineEnvelope envelope(s.keys, s.values);
  std::vector<std::size_t> one, none;
  envelope.rows_to_draw(0.0, 1000.0, 1, one);
  // Zero columns must give the same rows as one column.
  envelope.rows_to_draw(0.0, 1000.0, 0, none);
  EXPECT_EQ(none, one);
  EXPECT_LE(one.size(), 2u);

  // A paused clock: every row at the same time.
  const std::vector<double> keys(10000, 5.0);
  const LineEnvelope paused(keys, s.values);
  paused.rows_to_draw(5.0, 5.0, 800, one);
  const auto e = paused.extremes(0, keys.size());
  // With lower equal to upper the columns have no width, yet only the lowest and highest row may
  // come out, in row order.
  EXPECT_EQ(one, (std::vector<std::size_t>{std::min(e.min_row, e.max_row),
                                           std::max(e.min_row, e.max_row)}));
}

TEST(LineEnvelope, AnEmptySeriesDrawsNothing) {
  const LineEnvelope envelope;
  // Filled beforehand, so the test shows that old rows are cleared even when there is nothing to
  // draw.
  std::vector<std::size_t> rows{1, 2};
  envelope.rows_to_draw(0.0, 1.0, 100, rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(envelope.extremes(0, 10).min_row, LineEnvelope::NONE);
}

}  // namespace
}  // namespace skyvane
