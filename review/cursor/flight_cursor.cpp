// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/flight_cursor.h"

#include <algorithm>

#include "review/recording.h"

namespace skyvane::review {

// Keeps a row offset and a playback time together over one flight's times. Every placement, by row
// or by time, ends in place(), which clamps the offset and sets the playback time to that row's.
// advance() goes through it too, then puts its finer time back.
void FlightCursor::set_flight(std::vector<double> times) {
  times_ = std::move(times);
  placed_ = false;
  second_.reset();  // a row of the flight before
}

CursorMove FlightCursor::place(std::size_t offset, Follow follow, const QCPRange& view) {
  if (times_.empty()) return {};
  offset = std::min(offset, times_.size() - 1);
  CursorMove move{!placed_ || offset != offset_, std::nullopt};
  placed_ = true;
  offset_ = offset;
  play_time_ = times_[offset];
  if (move.moved || follow == Follow::Centre)
    move.range = range_following(times_, offset, view, follow);
  return move;
}

CursorMove FlightCursor::place_at_time(double time, Follow follow, const QCPRange& view) {
  if (times_.empty()) return {};
  return place(row_at(times_, time), follow, view);
}

std::optional<CursorMove> FlightCursor::advance(double sim_seconds, const QCPRange& view) {
  if (times_.empty() || offset_ + 1 >= times_.size()) return std::nullopt;
  const double target = play_time_ + sim_seconds;
  CursorMove move = place(std::max(offset_, row_at(times_, target)), Follow::Page, view);
  // place() has just set the playback time to the row's. Putting the target back keeps the part of
  // a step that falls between two rows, so steps shorter than the rows' spacing still add up.
  play_time_ = target;
  return move;
}

void FlightCursor::set_second(std::size_t offset) {
  if (times_.empty()) return;
  second_ = std::min(offset, times_.size() - 1);
}

void FlightCursor::set_second_at_time(double time) {
  if (!times_.empty()) set_second(row_at(times_, time));
}

}  // namespace skyvane::review
