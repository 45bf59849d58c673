// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back what the recorder wrote.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace skyvane::test {

// The lines of a text, each without its LF. A last line without LF is returned too,
// so a test can see it.
inline std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The cells of one line.
inline std::vector<std::string> split_cells(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  while (true) {
    const auto comma = line.find(',', start);
    cells.emplace_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) {
      return cells;
    }
    start = comma + 1;
  }
}

inline long count_commas(std::string_view line) { return std::ranges::count(line, ','); }

}  // namespace skyvane::test
