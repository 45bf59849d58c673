// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made lines of a Skyvane CSV: the recorder's header, and rows of 31 cells
// where only the cells a test cares about are named.

#include <map>
#include <string>

#include "recording/csv_format.h"

namespace skyvane::test {

// A row whose cells are "0" but for those in `cells` (0-based column -> text); LF-ended.
inline std::string csv_row(const std::map<std::size_t, std::string>& cells) {
  std::string line;
  for (std::size_t c = 0; c < LOG_COLUMN_COUNT; ++c) {
    if (c > 0) line += ',';
    const auto it = cells.find(c);
    line += it == cells.end() ? "0" : it->second;
  }
  return line + "\n";
}

}  // namespace skyvane::test
