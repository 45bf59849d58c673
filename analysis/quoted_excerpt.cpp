// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/quoted_excerpt.h"

namespace skyvane {

std::string quoted_excerpt(std::string_view text) {
  std::string_view kept = text.substr(0, QUOTED_MOST);
  if (kept.size() < text.size()) {
    // Not in the middle of a character: back to the start of the one that is cut.
    std::size_t end = kept.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    kept = text.substr(0, end);
  }
  std::string out(1, '"');
  for (const char ch : kept) {
    const auto u = static_cast<unsigned char>(ch);
    out += (u < 0x20 || u == 0x7F) ? '?' : ch;
  }
  if (kept.size() < text.size()) out += "...";
  out += '"';
  return out;
}

}  // namespace skyvane
