// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the review's cursor goes on a key, and how the plots' time range follows a cursor
// that leaves it; a cursor inside the range never changes it.

#include <qcustomplot.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace skyvane::review {

enum class Follow {
  None,    // the range was just chosen with the cursor
  Page,    // playing: the next page, the cursor at its start
  Centre,  // moved by hand: the cursor in the middle
};

// The range that shows the cursor at offset `cursor` of a flight of `times`, at the
// width of `view`; none to keep `view`.
std::optional<QCPRange> range_following(const std::vector<double>& times, std::size_t cursor,
                                        const QCPRange& view, Follow follow);

// The offset a key moves the cursor to in a flight of `rows` rows (at least one): Left,
// Right, Home, End; none for any other key.
std::optional<std::size_t> cursor_after_key(int key, std::size_t cursor, std::size_t rows);

}  // namespace skyvane::review
