// SPDX-License-Identifier: GPL-3.0-or-later
// Laps of a long recording once it is loaded: gate crossings, laps and sectors for a
// 1,000,000-row file, against one plain pass over the columns they read (the floor:
// nothing that reads those rows can take less), and the comparison of two laps.
//
// The rows are made in memory: 100 rows a second round a circle of 100 m radius with
// a wobble in it, 10 flights (resets) of 100,000 rows, about 70 laps each; a
// start/finish gate and two splits across the circle.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "analysis/flight_split.h"
#include "analysis/lap_compare.h"
#include "analysis/laps.h"

namespace skyvane {
namespace {

namespace col = csv_column;

constexpr std::size_t ROWS = 1'000'000;
constexpr std::size_t FLIGHT_ROWS = 100'000;
constexpr double RADIUS = 100.0;

const SkyvaneCsv& recording() {
  static const SkyvaneCsv csv = [] {
    SkyvaneCsv c;
    for (auto& column : c.columns) column.assign(ROWS, 0.0);
    double angle = 0.0;
    for (std::size_t r = 0; r < ROWS; ++r) {
      if (r % FLIGHT_ROWS == 0) angle = 0.0;
      const double t = 0.01 * static_cast<double>(r % FLIGHT_ROWS);
      // About 14 s a lap, the pace changing through it and from flight to flight.
      const double pace =
          0.45 + 0.1 * std::sin(0.7 * t) + 0.002 * static_cast<double>(r / FLIGHT_ROWS);
      angle += 0.01 * pace;
      const double radius = RADIUS + 4.0 * std::sin(5.0 * angle);
      c.columns[col::SIM_TIME][r] = t;
      c.columns[col::POS_X][r] = radius * std::cos(angle);
      c.columns[col::POS_Y][r] = 3.0 + std::sin(3.0 * angle);
      c.columns[col::POS_Z][r] = radius * std::sin(angle);
      c.columns[col::SPEED_MPS][r] = pace * radius;
      c.columns[col::INPUT_THROTTLE][r] = 0.5 + 0.3 * std::sin(angle);
    }
    return c;
  }();
  return csv;
}

// Gates across the circle, radially from 85 m to 115 m out, at 0, 120 and 240 degrees.
GateSet course() {
  auto across = [](double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return Gate{85.0 * std::cos(a), 85.0 * std::sin(a), 115.0 * std::cos(a), 115.0 * std::sin(a)};
  };
  return {across(0.0), {across(120.0), across(240.0)}};
}

// One pass over the columns the laps read (SimTime, PosX, PosZ, Speed_mps).
void BM_floor_one_pass(benchmark::State& state) {
  const SkyvaneCsv& csv = recording();
  const double* t = csv.columns[col::SIM_TIME].data();
  const double* x = csv.columns[col::POS_X].data();
  const double* z = csv.columns[col::POS_Z].data();
  const double* speed = csv.columns[col::SPEED_MPS].data();
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t r = 0; r < csv.rows(); ++r) sum += t[r] + x[r] + z[r] + speed[r];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * csv.rows()));
}
BENCHMARK(BM_floor_one_pass)->Unit(benchmark::kMillisecond);

// Every crossing of the three gates found, laps and sectors made, for flights already
// split (the review splits them once, for its summaries, when it loads the file).
void BM_find_laps(benchmark::State& state) {
  const SkyvaneCsv& csv = recording();
  const std::vector<FlightRows> flights = split_flights(csv);
  const GateSet gates = course();
  std::size_t laps = 0;
  for (auto _ : state) {
    const LapTable table = find_laps(csv, flights, gates);
    laps = table.laps.size();
    benchmark::DoNotOptimize(table.laps.data());
  }
  state.counters["laps"] = static_cast<double>(laps);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * csv.rows()));
}
BENCHMARK(BM_find_laps)->Unit(benchmark::kMillisecond);

// The same with the flights split first.
void BM_split_and_find_laps(benchmark::State& state) {
  const SkyvaneCsv& csv = recording();
  const GateSet gates = course();
  for (auto _ : state) {
    const LapTable table = find_laps(csv, gates);
    benchmark::DoNotOptimize(table.laps.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * csv.rows()));
}
BENCHMARK(BM_split_and_find_laps)->Unit(benchmark::kMillisecond);

// Two laps on the 1 m grid: what the comparison plot asks for once a lap is picked.
void BM_compare_laps(benchmark::State& state) {
  const SkyvaneCsv& csv = recording();
  const LapTable table = find_laps(csv, course());
  if (table.laps.size() < 2) {
    state.SkipWithError("no two laps");
    return;
  }
  for (auto _ : state) {
    const LapComparison c = compare_laps(csv, table.laps[0], csv, table.laps[1]);
    benchmark::DoNotOptimize(c.delta_s.data());
  }
}
BENCHMARK(BM_compare_laps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skyvane

BENCHMARK_MAIN();
