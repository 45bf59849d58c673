// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/progress_line.h"

#include <string>

#include "platform/console.h"

namespace skyvane {

// Counts from this call, not from the missed due time, so a late call causes no burst.
bool ProgressLine::due(double elapsed) {
  if (!shown_ || elapsed < next_) return false;
  next_ = elapsed + EVERY;
  return true;
}

void ProgressLine::write(std::string_view text) {
  if (rewrite_ == LineRewrite::Escapes) {
    out_ << "\r\033[K" << text;
  } else {
    out_ << '\r' << text;
    if (text.size() < last_size_) out_ << std::string(last_size_ - text.size(), ' ');
  }
  last_size_ = text.size();
}

void ProgressLine::show(std::string_view text) {
  if (!shown_) return;
  write(text);
  out_ << std::flush;
}

void ProgressLine::finish(std::string_view text) {
  if (!shown_) return;
  write(text);
  out_ << '\n' << std::flush;
  last_size_ = 0;
}

LineRewrite stderr_line_rewrite(bool shown) {
  // Asked only of a terminal that shows the line: switching a console's mode is not
  // for a program whose error stream is a file.
  return shown && !stderr_takes_line_escapes() ? LineRewrite::Spaces : LineRewrite::Escapes;
}

}  // namespace skyvane
