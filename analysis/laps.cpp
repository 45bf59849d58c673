// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/laps.h"

#include "analysis/lap_timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace skyvane {
namespace {

// None when the speed column was not read (CsvReadOptions::columns).
std::optional<double> top_speed(const SkyvaneCsv& csv, std::size_t first, std::size_t end) {
  // A column shorter than the lap's end row has no speeds to offer; this one test also keeps each
  // index of the loop in bounds.
  if (csv.columns[csv_column::SPEED_MPS].size() < end) return std::nullopt;
  const double* speed = csv.columns[csv_column::SPEED_MPS].data();
  std::optional<double> top;
  for (std::size_t r = first; r < end; ++r) {
    if (std::isfinite(speed[r]) && (!top || speed[r] > *top)) top = speed[r];
  }
  return top;
}

// The first crossing in `crossings` after `after` and before `limit`.
const Crossing* first_between(const std::vector<Crossing>& crossings, const Crossing& after,
                              const Crossing& limit) {
  // A binary search, so the list must be sorted by `before`; find_laps appends crossings row by
  // row. One level with `after` or with `limit` is refused, so a split lies strictly inside the
  // lap.
  const auto it = std::upper_bound(crossings.begin(), crossings.end(), after, before);
  if (it == crossings.end() || !before(*it, limit)) return nullptr;
  return &*it;
}

Lap make_lap(const SkyvaneCsv& csv, std::size_t flight, std::size_t number, const Crossing& start,
             const Crossing& end, const std::vector<std::vector<std::vector<Crossing>>>& splits) {
  Lap lap;
  lap.id = {flight + 1, number};
  lap.start = start;
  lap.end = end;
  lap.start_sim_time = start.sim_time;
  lap.time_s = end.sim_time - start.sim_time;
  // The lap's start, each split and the finish in a row: sector k runs from bounds[k] to bounds[k
  // + 1]. With a start at 100, splits at 130 and none, and a finish at 190, the sectors are 30,
  // none and none.
  std::vector<std::optional<double>> bounds{start.sim_time};
  const Crossing* cursor = &start;
  for (const auto& gate : splits) {
    // The cursor stays put on a missed gate, so the next gate is searched for from the last split
    // found.
    const Crossing* c = first_between(gate[flight], *cursor, end);
    if (c) cursor = c;
    lap.split_sim_times.push_back(c ? std::optional<double>(c->sim_time) : std::nullopt);
    bounds.push_back(lap.split_sim_times.back());
  }
  bounds.push_back(end.sim_time);
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    lap.sectors_s.push_back(bounds[k] && bounds[k + 1]
                                ? std::optional<double>(*bounds[k + 1] - *bounds[k])
                                : std::nullopt);
  }
  lap.top_speed_mps = top_speed(csv, start.row, end.row);
  return lap;
}

}  // namespace

std::string lap_id_text(const LapId& id) {
  return std::to_string(id.flight) + "." + std::to_string(id.lap);
}

std::optional<LapId> parse_lap_id(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  auto whole = [](std::string_view s) -> std::optional<std::size_t> {
    std::size_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars takes no sign or space for an unsigned type and reports overflow through ec; the
    // pointer test refuses trailing text such as "3x". Leading zeros pass, so "02.3" reads as 2.3.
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

LapTable find_laps(const SkyvaneCsv& csv, const std::vector<FlightRows>& flights,
                   const GateSet& gates) {
  // The rows go through the same timer the live overlay uses, so both find the same
  // laps; the split crossings are gathered on the way for the sectors.
  const double* t = csv.columns[csv_column::SIM_TIME].data();
  const double* x = csv.columns[csv_column::POS_X].data();
  const double* z = csv.columns[csv_column::POS_Z].data();
  LapTimer timer(gates);
  std::vector<std::vector<std::vector<Crossing>>> splits(
      gates.splits.size(), std::vector<std::vector<Crossing>>(flights.size()));  // [gate][flight]
  std::vector<TimedLap> timed;
  for (std::size_t f = 0; f < flights.size(); ++f) {
    // Called once per entry of `flights`, even one without rows, which keeps the timer's flight
    // number at f + 1; the laps built below rely on that when they pass lap.flight - 1 as an
    // index.
    timer.start_flight();
    for (std::size_t r = flights[f].first; r < flights[f].end; ++r) {
      timer.add(r, t[r], x[r], z[r]);
      for (std::size_t g = 0; g < splits.size(); ++g) {
        // Read before the next add, which clears them; gate 0 is the start/finish, hence g + 1.
        if (const auto& c = timer.counted(g + 1)) splits[g][f].push_back(*c);
      }
      if (timer.finished()) timed.push_back(*timer.finished());
    }
  }

  LapTable table;
  for (const TimedLap& lap : timed) {
    table.laps.push_back(make_lap(csv, lap.flight - 1, lap.number, lap.start, lap.end, splits));
  }

  table.best_sectors.assign(gates.splits.size() + 1, std::nullopt);
  for (std::size_t i = 0; i < table.laps.size(); ++i) {
    const Lap& lap = table.laps[i];
    if (!table.best || lap.time_s < table.laps[*table.best].time_s) table.best = i;
    for (std::size_t s = 0; s < lap.sectors_s.size(); ++s) {
      auto& best = table.best_sectors[s];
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
    // A partial sum would pass for a very fast lap. Laps of 30 + 32 and 31 + 30 s give best
    // sectors of 30 and 30, so 60 s against a best lap of 61 s.
    if (whole) table.theoretical_best_s = sum;
  }
  return table;
}

LapTable find_laps(const SkyvaneCsv& csv, const GateSet& gates) {
  return find_laps(csv, split_flights(csv), gates);
}

// The result points into table.laps, so it holds only while that vector is left unchanged; the
// same goes for second_best_lap and next_distinct_lap.
const Lap* find_lap(const LapTable& table, const LapId& id) {
  for (const Lap& lap : table.laps) {
    if (lap.id == id) return &lap;
  }
  return nullptr;
}

const Lap* second_best_lap(const LapTable& table) {
  if (!table.best) return nullptr;
  const Lap& best = table.laps[*table.best];
  const Lap* next = nullptr;
  for (const Lap& lap : table.laps) {
    // The best is told by its address, not its time, so a second lap with the very same time can
    // still be returned.
    if (&lap != &best && (next == nullptr || lap.time_s < next->time_s)) next = &lap;
  }
  return next;
}

FlightLaps flight_laps(const LapTable& table, std::size_t flight) {
  FlightLaps out;
  for (const Lap& lap : table.laps) {
    if (lap.id.flight != flight) continue;
    ++out.count;
    if (!out.best_s || lap.time_s < *out.best_s) out.best_s = lap.time_s;
  }
  return out;
}

std::optional<double> gap_to_best(const LapTable& table, const Lap& lap) {
  if (!table.best) return std::nullopt;
  return lap.time_s - table.laps[*table.best].time_s;
}

const Lap* next_distinct_lap(const LapTable& table, double min_gap_s) {
  if (!table.best) return nullptr;
  const double best = table.laps[*table.best].time_s;
  const Lap* next = nullptr;
  for (const Lap& lap : table.laps) {
    // With a best of 61.00 s and a gap of 0.05, a lap of 61.03 is passed over and one of 61.20
    // returned. A negative min_gap_s would let the best lap itself through.
    if (lap.time_s - best > min_gap_s && (next == nullptr || lap.time_s < next->time_s)) {
      next = &lap;
    }
  }
  return next;
}

}  // namespace skyvane
