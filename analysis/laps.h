// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laps and sector times of a recording flown around a course of gates.
//
// A lap runs from one counted crossing of the start/finish gate to the next within
// one flight; a reset (a new flight) ends a lap in progress, which is then left out.
// So is a lap in which SimTime steps back anywhere: a reset behind a row without a
// SimTime starts no new flight, but the lap across it has no true time. Its number
// stays unused.
// Within a lap the split gates are looked for in their order: split k is the first
// counted crossing of its gate after the last split found before it (or after the
// lap's start) and before the lap's end, so a gate flown out of turn makes no
// negative sector. A missed split has no time, and both sectors it bounds are
// unknown: the time between the splits around it is known but belongs to neither
// sector alone, and giving it to either would make that sector look slower than it
// was flown. Later splits still count.
//
// Everything here only reads the recording: any thread may call it while nothing
// changes the recording.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/gate.h"
#include "analysis/gate_crossing.h"
#include "analysis/lap_timer.h"
#include "analysis/skyvane_csv.h"

namespace skyvane {

struct LapId {
  std::size_t flight = 0;  // 1-based
  std::size_t lap = 0;     // 1-based, within its flight

  friend bool operator==(const LapId&, const LapId&) = default;
};

// "F.L", e.g. "2.3" for the third lap of the second flight.
std::string lap_id_text(const LapId& id);
// The reverse: two whole numbers of at least 1 joined by a '.', nothing else.
std::optional<LapId> parse_lap_id(std::string_view text);

struct Lap {
  LapId id;
  Crossing start;  // of the start/finish gate
  Crossing end;
  double start_sim_time = 0.0;  // s
  double time_s = 0.0;
  std::vector<std::optional<double>> split_sim_times;  // one per split gate, s
  std::vector<std::optional<double>> sectors_s;        // one more than the splits
  // The highest finite Speed_mps of the rows within the lap, from start.row up to
  // (not including) end.row; none without one.
  std::optional<double> top_speed_mps;
  bool best = false;  // the file's fastest lap (the first of equals)
};

struct LapTable {
  std::vector<Lap> laps;            // in row order
  std::optional<std::size_t> best;  // index into laps; none without laps
  // Per sector, the lowest time of the laps that have one.
  std::vector<std::optional<double>> best_sectors;
  // The sum of best_sectors, none when a sector has no time in any lap.
  std::optional<double> theoretical_best_s;
};

// The laps as the rows come, flight by flight, so a recording can be timed while it
// streams: it keeps the laps and the current flight's split crossings, never the rows.
class LapFinder {
 public:
  explicit LapFinder(const GateSet& gates);

  // The first row of a flight comes next.
  void start_flight();
  // The next row of the flight, `row` counted from the recording's first; `speed_mps`
  // NaN when the speed is not known.
  void add(std::size_t row, double sim_time, double x, double z, double speed_mps);
  // The table of every lap so far, with its bests.
  LapTable finish() &&;

 private:
  std::size_t split_count_;
  LapTimer timer_;
  std::vector<std::vector<Crossing>> splits_;  // [gate], of the current flight
  std::vector<Lap> laps_;
  // The start of the lap in progress and the top speed of its rows so far.
  std::optional<Crossing> lap_start_;
  std::optional<double> top_speed_;
};

LapTable find_laps(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights,
                   const GateSet& gates);
// The same for the flights of split_flights(csv).
LapTable find_laps(const SkyvaneCsv& csv, const GateSet& gates);

// The lap, or none when the table has no such lap.
const Lap* find_lap(const LapTable& table, const LapId& id);

// The lap next to the best: the fastest of the others; none with fewer than two laps.
const Lap* second_best_lap(const LapTable& table);

// A flight's share of the table: how many laps it completed and the fastest of them.
struct FlightLaps {
  std::size_t count = 0;
  std::optional<double> best_s;  // none without a lap
};
FlightLaps flight_laps(const LapTable& table, std::size_t flight);  // flight 1-based
// The same for flights 1 to `flights` at once, in one pass over the laps.
std::vector<FlightLaps> laps_by_flight(const LapTable& table, std::size_t flights);

// How far the lap is behind the table's best lap, s (0 for the best); none without one.
std::optional<double> gap_to_best(const LapTable& table, const Lap& lap);

// The fastest lap slower than the best by more than `min_gap_s`, so that two lines drawn
// one over the other can be told apart; none when every other lap is within it.
const Lap* next_distinct_lap(const LapTable& table, double min_gap_s);

}  // namespace skyvane
