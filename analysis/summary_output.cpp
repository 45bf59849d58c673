// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/summary_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "recording/number_text.h"

namespace skyvane {
namespace {

using Figure = std::optional<double> FlightSummary::*;

// One entry drives the title, the table cell and the JSON key of a figure, so the outputs cannot
// drift apart. The member pointer says which field to read from a flight. An entry added to
// FIGURES must also raise the array's size; a size larger than the list would leave entries with a
// null pointer.
struct Column {
  std::string_view json_key;
  std::string_view title;
  Figure figure;
  int decimals;
  // The table shows the figure times this: fractions as percent, as the plots and the
  // dashboard show them. JSON keeps the figure itself.
  double table_scale = 1.0;
};

// The figures after `flight` and `rows`, in the order both forms show them.
constexpr std::array<Column, 12> FIGURES = {{
    {"sim_time_start", "start s", &FlightSummary::sim_time_start, 3},
    {"sim_time_end", "end s", &FlightSummary::sim_time_end, 3},
    {"duration_s", "duration s", &FlightSummary::duration, 3},
    {"distance_flown_m", "flown m", &FlightSummary::distance_flown, 1},
    {"top_speed_mps", "top m/s", &FlightSummary::top_speed_mps, 2},
    {"top_speed_kmh", "top km/h", &FlightSummary::top_speed_kmh, 2},
    {"max_altitude_m", "max alt m", &FlightSummary::max_altitude, 2},
    {"max_distance_from_start_m", "farthest m", &FlightSummary::max_distance_from_start, 2},
    {"min_voltage_v", "min V", &FlightSummary::min_voltage, 2},
    {"charge_used", "charge used %", &FlightSummary::charge_used, 1, 100.0},
    {"mean_throttle", "throttle %", &FlightSummary::mean_throttle, 1, 100.0},
    {"peak_gyro_dps", "gyro deg/s", &FlightSummary::peak_gyro, 1},
}};

// The shortest text that reads back as `value`.
std::string exact(double value) {
  // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so 32
  // always suffice and the error code needs no check. No terminator is written; r.ptr marks the
  // end.
  std::array<char, 32> buffer;
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), r.ptr);
}

}  // namespace

std::vector<std::string> summary_titles() {
  std::vector<std::string> titles{"flight", "rows"};
  for (const Column& c : FIGURES) titles.emplace_back(c.title);
  return titles;
}

std::vector<std::string> summary_cells(const FlightSummary& f) {
  std::vector<std::string> cells{std::to_string(f.flight), std::to_string(f.rows)};
  for (const Column& c : FIGURES) {
    const auto& v = f.*c.figure;
    // A charge_used of 0.256 becomes 25.6 here. The 0.0 for a missing figure is never shown, since
    // the next line tests v again.
    const double shown = v ? *v * c.table_scale : 0.0;
    // Finiteness is tested after scaling, so a product that overflows also gives "-".
    cells.push_back(v && std::isfinite(shown) ? fixed_text(shown, c.decimals) : "-");
  }
  return cells;
}

std::string summary_table(const std::vector<FlightSummary>& flights) {
  std::vector<std::vector<std::string>> lines{summary_titles()};
  for (const FlightSummary& f : flights) lines.push_back(summary_cells(f));
  const auto& header = lines.front();
  // The header is one of the lines measured, so a column is never narrower than its title. Each
  // row must have as many cells as the header, because i indexes width unchecked.
  std::vector<std::size_t> width(header.size(), 0);
  for (const auto& cells : lines) {
    for (std::size_t i = 0; i < cells.size(); ++i) width[i] = std::max(width[i], cells[i].size());
  }
  std::string out;
  for (const auto& cells : lines) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += "  ";
      // width[i] is the column's maximum, so this unsigned subtraction cannot wrap: "950" under
      // "rows" gets one space.
      out.append(width[i] - cells[i].size(), ' ');
      out += cells[i];
    }
    out += '\n';
  }
  return out;
}

std::string summary_json(const std::vector<FlightSummary>& flights) {
  std::string out = "[";
  for (std::size_t k = 0; k < flights.size(); ++k) {
    const FlightSummary& f = flights[k];
    out += k == 0 ? "\n  {" : ",\n  {";
    out += "\"flight\": " + std::to_string(f.flight) + ", \"rows\": " + std::to_string(f.rows);
    for (const Column& c : FIGURES) {
      const auto& v = f.*c.figure;
      out += ", \"";
      out += c.json_key;
      out += "\": ";
      // JSON has no NaN or infinity, so those become null too. The figure is written unscaled.
      out += v && std::isfinite(*v) ? exact(*v) : "null";
    }
    out += '}';
  }
  // No flights gives "[]" on one line.
  out += flights.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace skyvane
