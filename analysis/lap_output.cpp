// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_output.h"

#include <algorithm>
#include <cmath>

#include "recording/number_text.h"

namespace skyvane {
namespace {

// Lays out laps and comparisons as text for people. The title and cell functions each give one
// row, and laps_table and compare_table collect such rows and pass them to aligned, which pads
// them into columns. Values that are missing or not finite show as "-".
std::string figure(double value, int decimals) {
  return std::isfinite(value) ? fixed_text(value, decimals) : "-";
}

// Needs all rows before it writes the first: one pass finds the widest cell of each column, the
// second pads on the left, so figures line up at their right edge.
std::string aligned(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::size_t> width;
  for (const auto& cells : lines) {
    // Rows may differ in length; the list of widths only ever grows.
    width.resize(std::max(width.size(), cells.size()), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) width[i] = std::max(width[i], cells[i].size());
  }
  std::string out;
  for (const auto& cells : lines) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += "  ";
      line.append(width[i] - cells[i].size(), ' ');
      line += cells[i];
    }
    // An empty last cell, as for a lap that is not the best, leaves only padding, which is cut. In
    // a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

// A split or the finish between whole metres keeps its tenth, not to pass for one.
std::string distance_text(double d) { return figure(d, d == std::floor(d) ? 0 : 1); }

}  // namespace

std::string time_text(const std::optional<double>& seconds) {
  return seconds ? figure(*seconds, 3) : "-";
}

std::size_t sector_count(const LapTable& table) {
  // Without best sectors the table still gets one sector column.
  return std::max<std::size_t>(1, table.best_sectors.size());
}

// The order must match lap_cells, and `sectors` the length of each lap's sectors_s, or the titles
// stand over the wrong figures.
std::vector<std::string> lap_titles(std::size_t sectors) {
  std::vector<std::string> titles{"flight", "lap", "lap time s"};
  for (std::size_t k = 1; k <= sectors; ++k) titles.push_back("S" + std::to_string(k) + " s");
  titles.emplace_back("top m/s");
  titles.emplace_back("best");
  return titles;
}

std::vector<std::string> lap_cells(const Lap& lap) {
  std::vector<std::string> cells{std::to_string(lap.id.flight), std::to_string(lap.id.lap),
                                 time_text(lap.time_s)};
  for (const auto& sector : lap.sectors_s) cells.push_back(time_text(sector));
  cells.push_back(lap.top_speed_mps ? figure(*lap.top_speed_mps, 2) : "-");
  cells.emplace_back(lap.best ? "best" : "");
  return cells;
}

std::vector<std::string> lap_list_titles(std::size_t sectors) {
  std::vector<std::string> titles{"lap", "time s", "gap s"};
  for (std::size_t k = 1; k <= sectors; ++k) titles.push_back("S" + std::to_string(k) + " s");
  titles.emplace_back("top m/s");
  return titles;
}

std::vector<std::string> lap_list_cells(const LapTable& table, const Lap& lap) {
  const auto gap = gap_to_best(table, lap);
  // Same order as lap_list_titles. The best lap says so in the gap column; another shows its gap
  // with a plus, or "-" when gap_to_best gives none.
  std::vector<std::string> cells{lap_id_text(lap.id), time_text(lap.time_s),
                                 lap.best ? "best"
                                 : gap    ? "+" + time_text(*gap)
                                          : "-"};
  for (const auto& sector : lap.sectors_s) cells.push_back(time_text(sector));
  cells.push_back(lap.top_speed_mps ? figure(*lap.top_speed_mps, 2) : "-");
  return cells;
}

std::string laps_table(const LapTable& table) {
  if (table.laps.empty()) return "no lap completed: no two crossings of the start/finish gate\n";
  std::vector<std::vector<std::string>> lines{lap_titles(sector_count(table))};
  for (const Lap& lap : table.laps) lines.push_back(lap_cells(lap));
  std::string out = aligned(lines);
  out += "best sectors:";
  for (const auto& sector : table.best_sectors) out += "  " + time_text(sector);
  out += "\ntheoretical best: " + time_text(table.theoretical_best_s) + " s\n";
  return out;
}

std::string compare_table(const LapComparison& c, const Lap& reference, const Lap& other,
                          std::string_view other_file) {
  std::string out = "reference " + lap_id_text(reference.id) + " (" + time_text(reference.time_s) +
                    " s), other " + lap_id_text(other.id);
  if (!other_file.empty()) out += " of " + std::string(other_file);
  out += " (" + time_text(other.time_s) + " s)";
  // Must come before the back() calls below, which need at least one point.
  if (c.distance_m.empty()) return out + ": no distance in common\n";
  // The grid ends at the finish, so this is the difference of the two lap times.
  const double last = c.delta_s.back();
  out += ": at " + distance_text(c.distance_m.back()) + " m the other lap is " +
         (std::isfinite(last) ? fixed_text(std::abs(last), 3) + " s " +
                                    (last > 0   ? "behind"
                                     : last < 0 ? "ahead"
                                                : "level")
                              : std::string("-"));
  out += "\n";
  std::vector<std::vector<std::string>> lines{
      {"distance m", "delta s", "ref m/s", "other m/s", "ref throttle", "other throttle"}};
  for (std::size_t i = 0; i < c.distance_m.size(); ++i) {
    const double d = c.distance_m[i];
    // Exact equality works because compare_laps puts the very same double in the grid and in
    // split_distance_m. A split without a distance equals no `d`.
    const bool split = std::find(c.split_distance_m.begin(), c.split_distance_m.end(),
                                 std::optional<double>(d)) != c.split_distance_m.end();
    // Keeps every tenth metre, the splits and the finish: with a split at 164.2 and the finish at
    // 562.6 the rows run 0, 10, ... 160, 164.2, 170, ... 560, 562.6.
    if (std::fmod(d, 10.0) != 0.0 && !split && i + 1 != c.distance_m.size()) continue;
    lines.push_back({distance_text(d), figure(c.delta_s[i], 3), figure(c.reference_speed_mps[i], 2),
                     figure(c.other_speed_mps[i], 2), figure(c.reference_throttle[i], 3),
                     figure(c.other_throttle[i], 3)});
  }
  return out + aligned(lines);
}

}  // namespace skyvane
