// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/laps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace skyvane {
namespace {

// The first crossing in `crossings` after `after` and before `limit`.
const Crossing* first_between(const std::vector<Crossing>& crossings, const Crossing& after,
                              const Crossing& limit) {
  // The binary search needs the crossings in the order of `before`, which holds because
  // LapFinder::add appends them row by row. If the first one past `after` is not before `limit`,
  // no later one is either. The pointer returned is into `crossings`.
  const auto it = std::upper_bound(crossings.begin(), crossings.end(), after, before);
  if (it == crossings.end() || !before(*it, limit)) return nullptr;
  return &*it;
}

// The sectors are the differences between neighbours in `bounds`: the start, each split, the
// finish. A missed split is none there and takes the sectors on both sides with it: a start at 5,
// splits at 12 and none, and a finish at 44 give 7, none, none.
Lap make_lap(const TimedLap& timed, const std::vector<std::vector<Crossing>>& splits) {
  Lap lap;
  lap.id = {timed.flight, timed.number};
  lap.start = timed.start;
  lap.end = timed.end;
  lap.start_sim_time = timed.start.sim_time;
  lap.time_s = timed.end.sim_time - timed.start.sim_time;
  std::vector<std::optional<double>> bounds{timed.start.sim_time};
  const Crossing* cursor = &timed.start;
  for (const auto& gate : splits) {
    const Crossing* c = first_between(gate, *cursor, timed.end);
    // The cursor moves only on a split that was found, so each split must come after the last one
    // found, while a missed gate does not stop the later ones from being timed.
    if (c) cursor = c;
    lap.split_sim_times.push_back(c ? std::optional<double>(c->sim_time) : std::nullopt);
    bounds.push_back(lap.split_sim_times.back());
  }
  bounds.push_back(timed.end.sim_time);
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    lap.sectors_s.push_back(bounds[k] && bounds[k + 1]
                                ? std::optional<double>(*bounds[k + 1] - *bounds[k])
                                : std::nullopt);
  }
  return lap;
}

}  // namespace

std::string lap_id_text(const LapId& id) {
  return std::to_string(id.flight) + "." + std::to_string(id.lap);
}

// Reads back what lap_id_text writes. Both parts must be whole numbers from 1 that use up their
// text: "1.2" is flight 1, lap 2, while "0.1", "1." and "1.2.3" give none, as does a number too
// large for size_t.
std::optional<LapId> parse_lap_id(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  auto whole = [](std::string_view s) -> std::optional<std::size_t> {
    std::size_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size() || v == 0) {
      return std::nullopt;
    }
    return v;
  };
  const auto flight = whole(text.substr(0, dot));
  const auto lap = whole(text.substr(dot + 1));
  if (!flight || !lap) return std::nullopt;
  return LapId{*flight, *lap};
}

LapFinder::LapFinder(const GateSet& gates)
    : split_count_(gates.splits.size()), timer_(gates), splits_(split_count_) {}

// Call this before the first row of each flight. It drops the lap in progress with its split
// crossings and top speed; laps already finished stay in laps_.
void LapFinder::start_flight() {
  timer_.start_flight();
  for (auto& gate : splits_) gate.clear();
  lap_start_.reset();
  top_speed_.reset();
}

void LapFinder::add(std::size_t row, double sim_time, double x, double z, double speed_mps) {
  // The rows go through the same timer the live overlay uses, so both find the same
  // laps; the split crossings are gathered on the way for the sectors.
  timer_.add(row, sim_time, x, z);
  // Gate 0 of the timer is the start/finish, hence g + 1. The crossings are gathered before the
  // lap is built, so a split passed in the same step as the finish, but ahead of it, still counts
  // for that lap.
  for (std::size_t g = 0; g < split_count_; ++g) {
    if (const auto& c = timer_.counted(g + 1)) splits_[g].push_back(*c);
  }
  // A lap's top speed is of its rows from its start's row up to, not including, its
  // end's: this row belongs to the lap it starts.
  if (const auto& done = timer_.finished()) {
    laps_.push_back(make_lap(*done, splits_));
    laps_.back().top_speed_mps = top_speed_;
  }
  // Compares the start instead of relying on finished(): a lap in which SimTime stepped back ends
  // without being reported, and its top speed must not pass to the next lap. This has to stay
  // below the block that hands top_speed_ to the finished lap and above the line that takes in
  // this row's speed.
  if (timer_.lap_start() != lap_start_) {
    lap_start_ = timer_.lap_start();
    top_speed_.reset();
  }
  if (std::isfinite(speed_mps) && (!top_speed_ || speed_mps > *top_speed_)) top_speed_ = speed_mps;
}

// Callable only on an rvalue because it moves the laps out; the finder is used up afterwards.
LapTable LapFinder::finish() && {
  LapTable table;
  table.laps = std::move(laps_);
  table.best_sectors.assign(split_count_ + 1, std::nullopt);
  for (std::size_t i = 0; i < table.laps.size(); ++i) {
    const Lap& lap = table.laps[i];
    // The strict comparison lets the earlier lap keep the best when two times are equal.
    if (!table.best || lap.time_s < table.laps[*table.best].time_s) table.best = i;
    for (std::size_t s = 0; s < lap.sectors_s.size(); ++s) {
      auto& best = table.best_sectors[s];
      // Each sector's best is taken on its own, so the best sectors may come from different laps.
      if (lap.sectors_s[s] && (!best || *lap.sectors_s[s] < *best)) best = lap.sectors_s[s];
    }
  }
  if (table.best) table.laps[*table.best].best = true;
  if (!table.laps.empty()) {
    double sum = 0.0;
    bool whole = true;
    for (const auto& s : table.best_sectors) {
      if (s) sum += *s;
      whole = whole && s.has_value();
    }
    // One sector without a time leaves the total none, since a sum over the rest would pass for an
    // impossibly fast lap.
    if (whole) table.theoretical_best_s = sum;
  }
  return table;
}

LapTable find_laps(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights,
                   const GateSet& gates) {
  const double* t = csv.columns[csv_column::SIM_TIME].data();
  const double* x = csv.columns[csv_column::POS_X].data();
  const double* z = csv.columns[csv_column::POS_Z].data();
  // A lap's top speed is none when the speed column was not read (CsvReadOptions::columns).
  const CsvColumn& speed = csv.columns[csv_column::SPEED_MPS];
  LapFinder finder(gates);
  for (const FlightRows& flight : flights) {
    finder.start_flight();
    for (std::size_t r = flight.first; r < flight.end; ++r) {
      // The row handed on counts from the start of the recording, not of the flight, so a
      // crossing's row can index the CSV's cells directly. An unread speed column gives NAN, which
      // add leaves out of the top speed.
      finder.add(r, t[r], x[r], z[r], r < speed.size() ? speed[r] : NAN);
    }
  }
  return std::move(finder).finish();
}

LapTable find_laps(const SkyvaneCsv& csv, const GateSet& gates) {
  return find_laps(csv, split_flights(csv), gates);
}

const Lap* find_lap(const LapTable& table, const LapId& id) {
  for (const Lap& lap : table.laps) {
    if (lap.id == id) return &lap;
  }
  return nullptr;
}

// Leaves out the best lap by its address, not its time, so another lap with exactly the same time
// is the second best. The pointer is into `table`.
const Lap* second_best_lap(const LapTable& table) {
  if (!table.best) return nullptr;
  const Lap& best = table.laps[*table.best];
  const Lap* next = nullptr;
  for (const Lap& lap : table.laps) {
    if (&lap != &best && (next == nullptr || lap.time_s < next->time_s)) next = &lap;
  }
  return next;
}

// Flights count from 1; 0 is turned away first because flight - 1 would wrap round.
FlightLaps flight_laps(const LapTable& table, std::size_t flight) {
  if (flight == 0) return {};
  return laps_by_flight(table, flight)[flight - 1];
}

std::vector<FlightLaps> laps_by_flight(const LapTable& table, std::size_t flights) {
  std::vector<FlightLaps> out(flights);
  for (const Lap& lap : table.laps) {
    // Flight f is held at index f - 1, so a lap outside 1 to `flights` has no entry and is
    // skipped. A flight without laps keeps its default entry.
    if (lap.id.flight == 0 || lap.id.flight > flights) continue;
    FlightLaps& mine = out[lap.id.flight - 1];
    ++mine.count;
    if (!mine.best_s || lap.time_s < *mine.best_s) mine.best_s = lap.time_s;
  }
  return out;
}

std::optional<double> gap_to_best(const LapTable& table, const Lap& lap) {
  if (!table.best) return std::nullopt;
  return lap.time_s - table.laps[*table.best].time_s;
}

// Unlike second_best_lap this goes by time: with laps of 20.0, 20.004 and 20.5 and a min_gap_s of
// 0.01 it returns the 20.5 one. The gap must be exceeded, not just met, so with a min_gap_s of 0
// or more the best lap rules itself out.
const Lap* next_distinct_lap(const LapTable& table, double min_gap_s) {
  if (!table.best) return nullptr;
  const double best = table.laps[*table.best].time_s;
  const Lap* next = nullptr;
  for (const Lap& lap : table.laps) {
    if (lap.time_s - best > min_gap_s && (next == nullptr || lap.time_s < next->time_s)) {
      next = &lap;
    }
  }
  return next;
}

}  // namespace skyvane
