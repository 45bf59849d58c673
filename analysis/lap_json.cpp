// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_json.h"

#include <optional>
#include <type_traits>
#include <vector>

#include "analysis/json_number.h"
#include "gamelink/json_text.h"

namespace skyvane {
namespace {

// Doubles and other element types take different routes: a double is appended in place by
// append_json_number, anything else, such as the optional sector times, goes through json_number.
// The choice is made at compile time, so each element type needs only its own overload to exist.
// An empty vector gives "[]".
template <typename T>
void append_array(std::string& out, const std::vector<T>& values) {
  out += '[';
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += ", ";
    if constexpr (std::is_same_v<T, double>) {
      append_json_number(out, values[k]);
    } else {
      out += json_number(values[k]);
    }
  }
  out += ']';
}

void append_lap_id(std::string& out, const LapId& id) { out += json_ascii_string(lap_id_text(id)); }

}  // namespace

std::string laps_json(const LapTable& table) {
  std::string out = "{\n  \"laps\": [";
  for (std::size_t k = 0; k < table.laps.size(); ++k) {
    const Lap& lap = table.laps[k];
    // The comma goes in front of every lap but the first, so the last one leaves no trailing
    // comma, which JSON forbids.
    out += k == 0 ? "\n    {" : ",\n    {";
    out += "\"flight\": " + std::to_string(lap.id.flight);
    out += ", \"lap\": " + std::to_string(lap.id.lap);
    out += ", \"start_sim_time\": " + json_number(lap.start_sim_time);
    out += ", \"time_s\": " + json_number(lap.time_s);
    out += ", \"sectors_s\": ";
    append_array(out, lap.sectors_s);
    out += ", \"top_speed_mps\": " + json_number(lap.top_speed_mps);
    out += ", \"best\": ";
    out += lap.best ? "true" : "false";
    out += '}';
  }
  // Without laps the bracket closes right where it opened, giving "laps": []; otherwise it goes on
  // a line of its own below the last lap.
  out += table.laps.empty() ? "],\n" : "\n  ],\n";
  out += "  \"best_lap\": ";
  // table.best is an index into table.laps, so it must be tested before use: it is none when there
  // are no laps.
  if (table.best) {
    append_lap_id(out, table.laps[*table.best].id);
  } else {
    out += "null";
  }
  out += ",\n  \"best_sectors\": ";
  append_array(out, table.best_sectors);
  out += ",\n  \"theoretical_best_s\": " + json_number(table.theoretical_best_s) + "\n}\n";
  return out;
}

std::string compare_json(const LapComparison& comparison) {
  std::string out = "{\n  \"reference\": ";
  append_lap_id(out, comparison.reference);
  out += ",\n  \"other\": ";
  append_lap_id(out, comparison.other);
  out += ",\n  \"distance_m\": ";
  append_array(out, comparison.distance_m);
  out += ",\n  \"delta_s\": ";
  append_array(out, comparison.delta_s);
  out += "\n}\n";
  return out;
}

}  // namespace skyvane
