// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a gates file and as a gate's text. Either is refused with a message that
// names the file (or quotes the text), or every gate read is one the program can use
// and writing what was read gives a file that reads back as the very same doubles.
// The gates are then crossed by a short track made of the same bytes, which must give
// crossings in order, within their steps.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/gate_crossing.h"
#include "analysis/gates_file.h"
#include "analysis/laps.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace skyvane;
using fuzz::check;

bool same_bits(const Gate& a, const Gate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_usable(const Gate& g, std::string_view text) {
  check(gate_problem(g).empty(), "a gate read is unusable", text);
}

void check_file(std::string_view text) {
  const auto read = parse_gates_json(text, "f.json");
  if (const auto* error = std::get_if<GateError>(&read)) {
    check(error->message.starts_with("f.json:"), "a refusal without the file's name", text);
    return;
  }
  const GateSet& gates = std::get<GateSet>(read);
  check_usable(gates.start_finish, text);
  for (const Gate& g : gates.splits) check_usable(g, text);
  const auto back = parse_gates_json(gates_json(gates), "f.json");
  check(std::holds_alternative<GateSet>(back), "what was written is refused", text);
  const GateSet& again = std::get<GateSet>(back);
  check(same_bits(again.start_finish, gates.start_finish) &&
            again.splits.size() == gates.splits.size(),
        "the round trip changed a gate", text);
  for (std::size_t k = 0; k < gates.splits.size(); ++k) {
    check(same_bits(again.splits[k], gates.splits[k]), "the round trip changed a split", text);
  }
}

void check_text(std::string_view text) {
  const auto read = parse_gate(text);
  if (const auto* error = std::get_if<GateError>(&read)) {
    // The text quoted whole when short, else its first 40 bytes or up to three fewer
    // (a letter is not cut), with control bytes shown as '?'.
    std::string shown;
    for (const char c : text) {
      shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    bool quoted = false;
    if (text.size() <= 40) {
      quoted = error->message.starts_with("\"" + shown + "\": ");
    } else {
      for (std::size_t k = 37; k <= 40 && !quoted; ++k) {
        quoted = error->message.starts_with("\"" + shown.substr(0, k) + "...\": ");
      }
    }
    check(quoted, "a refusal that does not quote the text", text);
    return;
  }
  check_usable(std::get<Gate>(read), text);
}

// Rows of (t, x, z) from the bytes, 3 bytes a row, and the first 4 rows' cells as a gate.
void check_crossings(std::string_view text) {
  if (text.size() < 6) return;
  SkyvaneCsv csv;
  const std::size_t rows = text.size() / 3;
  for (auto& column : csv.columns) column.assign(rows, 0.0);
  for (std::size_t r = 0; r < rows; ++r) {
    auto cell = [&](std::size_t k) {
      return static_cast<double>(static_cast<std::int8_t>(text[3 * r + k]));
    };
    csv.columns[csv_column::SIM_TIME][r] =
        static_cast<double>(static_cast<std::uint8_t>(text[3 * r]));
    csv.columns[csv_column::POS_X][r] = cell(1) / 4;
    csv.columns[csv_column::POS_Z][r] = cell(2) / 4;
  }
  const Gate gate{csv.cell(0, csv_column::POS_X), csv.cell(0, csv_column::POS_Z),
                  csv.cell(1, csv_column::POS_X), csv.cell(1, csv_column::POS_Z)};
  if (!gate_problem(gate).empty()) return;
  const auto flights = split_flights(csv);
  for (const FlightRows& f : flights) {
    const auto all = gate_crossings(csv, f, gate);
    for (std::size_t k = 0; k < all.size(); ++k) {
      const Crossing& c = all[k];
      check(c.row > f.first && c.row < f.end, "a crossing outside its flight", text);
      check(c.fraction > 0.0 && c.fraction <= 1.0, "a crossing outside its step", text);
      const double t0 = csv.cell(c.row - 1, csv_column::SIM_TIME);
      const double t1 = csv.cell(c.row, csv_column::SIM_TIME);
      check(c.sim_time >= t0 && c.sim_time <= t1, "a crossing's time outside its step", text);
      check(c.direction == 1 || c.direction == -1, "a crossing without its way", text);
      if (k > 0) check(before(all[k - 1], c), "crossings out of order", text);
    }
  }
  const LapTable table = find_laps(csv, flights, GateSet{gate, {gate}});
  for (const Lap& lap : table.laps) {
    // Time stands still when rows repeat it, so a lap may take none, but never less.
    check(lap.time_s >= 0.0, "a lap that ends before it starts", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_file(text);
  check_text(text);
  check_crossings(text);
  return 0;
}
