// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's one cursor: a row of the flight shown, as an offset into it, with the
// playback's own clock, finer than a row. Each move answers whether the cursor moved and
// the time range the plots should show for it. A second cursor, a row as well, marks the
// other end of a band with the first; moving the first keeps it. GUI thread only.

#include <cstddef>
#include <optional>
#include <vector>

#include "review/cursor/cursor_moves.h"

namespace skyvane::review {

struct CursorMove {
  bool moved = false;
  std::optional<QCPRange> range;  // none: the plots keep theirs
};

class FlightCursor {
 public:
  // A flight's time axis (flight_times); the cursor is to be placed on it next, also at
  // the offset it had.
  void set_flight(std::vector<double> times);
  bool empty() const { return times_.empty(); }
  std::size_t rows() const { return times_.size(); }
  std::size_t offset() const { return offset_; }
  double time() const { return times_[offset_]; }
  const std::vector<double>& times() const { return times_; }

  // Places the cursor on row `offset` (the last row past the end), the plots showing
  // `view`. By hand also a cursor that stays brings the range to it: Home on a view
  // panned away from it shows it. Playing, only a cursor that runs on: one just before a
  // lap's chosen range stays.
  CursorMove place(std::size_t offset, Follow follow, const QCPRange& view);
  CursorMove place_at_time(double time, Follow follow, const QCPRange& view);
  // Playing: the cursor on by `sim_seconds` of the playback's clock; none at the end.
  std::optional<CursorMove> advance(double sim_seconds, const QCPRange& view);

  // The second cursor on row `offset` (the last row past the end); none on a flight
  // without rows, and none again once another flight is set.
  void set_second(std::size_t offset);
  void set_second_at_time(double time);
  void clear_second() { second_.reset(); }
  std::optional<std::size_t> second() const { return second_; }

 private:
  std::vector<double> times_;
  std::size_t offset_ = 0;
  double play_time_ = 0.0;
  bool placed_ = false;
  std::optional<std::size_t> second_;
};

}  // namespace skyvane::review
