// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/quoted_excerpt.h"

namespace skyvane {

std::string quoted_excerpt(std::string_view text) {
  std::string_view kept = text.substr(0, QUOTED_MOST);
  if (kept.size() < text.size()) {
    // Not in the middle of a character: back to the lead byte of the one that is cut,
    // which is at most three bytes back in UTF-8. Bytes that are no UTF-8 are cut
    // where they fall.
    const auto continues = [&](std::size_t at) {
      return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t lead = kept.size();
    while (lead > 0 && kept.size() - lead < 3 && continues(lead)) --lead;
    if (lead < kept.size() && static_cast<unsigned char>(text[lead]) >= 0xC0) {
      kept = text.substr(0, lead);
    }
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
