// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/progress_line.h"

namespace skyvane {

// Counts from this call, not from the missed due time, so a late call causes no burst.
bool ProgressLine::due(double elapsed) {
  if (!shown_ || elapsed < next_) return false;
  next_ = elapsed + EVERY;
  return true;
}

// Erasing to the line's end removes leftovers of longer text.
void ProgressLine::show(std::string_view text) {
  if (shown_) out_ << "\r\033[K" << text << std::flush;
}

void ProgressLine::finish(std::string_view text) {
  if (shown_) out_ << "\r\033[K" << text << '\n' << std::flush;
}

}  // namespace skyvane
