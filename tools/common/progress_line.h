// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a long run keeps rewriting on a terminal, and leaves behind when it ends.

#include <cstddef>
#include <ostream>
#include <string_view>

namespace skyvane {

// How a line replaces the one before: "\r\033[K" and the text where the terminal takes
// escape sequences, else "\r", the text and spaces over what is left of a longer line
// (a Windows console without virtual terminal processing would show "[K" as text).
enum class LineRewrite { Escapes, Spaces };

// Each line replaces the last, at most every EVERY seconds; the last one ends with a
// newline. Shows nothing when not `shown` (not a terminal, or asked to be quiet), so
// callers need not ask.
class ProgressLine {
 public:
  static constexpr double EVERY = 0.25;  // seconds: often enough to look alive

  ProgressLine(std::ostream& out, bool shown, LineRewrite rewrite = LineRewrite::Escapes)
      : out_(out), shown_(shown), rewrite_(rewrite) {}

  // True when a line is due after `elapsed` seconds of the run; the caller then
  // makes its text and calls show(). The first comes after EVERY: a rate needs some
  // time to mean anything.
  bool due(double elapsed);
  void show(std::string_view text);
  // The last line, for good.
  void finish(std::string_view text);

 private:
  void write(std::string_view text);

  std::ostream& out_;
  bool shown_;
  LineRewrite rewrite_;
  double next_ = EVERY;
  std::size_t last_size_ = 0;  // of the line on the terminal now
};

// The rewrite the error stream's terminal takes, for a line that is `shown` there.
LineRewrite stderr_line_rewrite(bool shown);

}  // namespace skyvane
