// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a long run keeps rewriting on a terminal, and leaves behind when it ends.

#include <ostream>
#include <string_view>

namespace skyvane {

// Writes "\r\033[K" and the text, so each line replaces the last, at most every
// EVERY seconds; the last one ends with a newline. Shows nothing when not `shown`
// (not a terminal, or asked to be quiet), so callers need not ask.
class ProgressLine {
 public:
  static constexpr double EVERY = 0.25;  // seconds: often enough to look alive

  ProgressLine(std::ostream& out, bool shown) : out_(out), shown_(shown) {}

  // True when a line is due after `elapsed` seconds of the run; the caller then
  // makes its text and calls show(). The first comes after EVERY: a rate needs some
  // time to mean anything.
  bool due(double elapsed);
  void show(std::string_view text);
  // The last line, for good.
  void finish(std::string_view text);

 private:
  std::ostream& out_;
  bool shown_;
  double next_ = EVERY;
};

}  // namespace skyvane
