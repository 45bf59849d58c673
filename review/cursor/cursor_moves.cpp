// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/cursor_moves.h"

#include <algorithm>

namespace skyvane::review {

std::optional<QCPRange> range_following(const std::vector<double>& times, std::size_t cursor,
                                        const QCPRange& view, Follow follow) {
  if (follow == Follow::None) return std::nullopt;
  // `cursor` must be a valid offset into `times`, which also means front() and back() below have
  // an element to read.
  const double t = times[cursor];
  if (view.contains(t)) return std::nullopt;
  const double width = view.size();
  double lower = follow == Follow::Page ? t : t - width / 2;
  // No page beyond the flight's ends while the flight is wider than the view.
  const double first = times.front();
  const double last = times.back();
  // The test also keeps the clamp's bounds in order. In a flight from 0 to 100 with a view 20
  // wide, a page for a cursor at 95 starts at 80.
  if (last - first >= width) lower = std::clamp(lower, first, last - width);
  return QCPRange(lower, lower + width);
}

std::optional<std::size_t> cursor_after_key(int key, std::size_t cursor, std::size_t rows) {
  const std::size_t last = rows - 1;
  switch (key) {
    case Qt::Key_Left:
      // Offsets are unsigned: a step back from 0 would wrap to a huge one, so the cursor stays.
      return cursor == 0 ? 0 : cursor - 1;
    case Qt::Key_Right:
      return std::min(cursor + 1, last);
    case Qt::Key_Home:
      return 0;
    case Qt::Key_End:
      return last;
    default:
      return std::nullopt;
  }
}

}  // namespace skyvane::review
