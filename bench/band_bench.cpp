// SPDX-License-Identifier: GPL-3.0-or-later
// The figures between the review's two cursors, worked out anew on every move of the
// cursor (playback too): the time and distance flown, and one line's min, max and mean,
// for a band of a lap (1,400 rows) and for the whole of a flight of 1,000,000 rows,
// against one plain pass adding up the band's rows of one column (the floor).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "analysis/band_figures.h"

namespace skyvane {
namespace {

namespace col = csv_column;

constexpr std::size_t ROWS = 1'000'000;
constexpr std::size_t LAP_ROWS = 1'400;  // about 14 s at 100 rows a second

struct Flight {
  SkyvaneCsv csv;
  std::vector<double> times;
};

// 100 rows a second round a circle of 100 m radius, climbing and falling.
const Flight& flight() {
  static const Flight f = [] {
    Flight out;
    for (auto& column : out.csv.columns) column.assign(ROWS, 0.0);
    for (std::size_t r = 0; r < ROWS; ++r) {
      const double t = 0.01 * double(r);
      const double angle = 0.45 * t;
      out.csv.columns[col::SIM_TIME][r] = t;
      out.csv.columns[col::POS_X][r] = 100.0 * std::cos(angle);
      out.csv.columns[col::POS_Y][r] = 5.0 + 2.0 * std::sin(3.0 * angle);
      out.csv.columns[col::POS_Z][r] = 100.0 * std::sin(angle);
      out.csv.columns[col::SPEED_MPS][r] = 45.0 + 5.0 * std::sin(0.7 * t);
      out.times.push_back(t);
    }
    return out;
  }();
  return f;
}

BandRows band_of(std::size_t rows) { return band_rows(ROWS / 2, ROWS / 2 + rows - 1, ROWS); }

void BM_Floor(benchmark::State& state) {
  const auto& speed = flight().csv.columns[col::SPEED_MPS];
  const BandRows band = band_of(std::size_t(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t r = band.first; r <= band.last; ++r) sum += speed[r];
    benchmark::DoNotOptimize(sum);
  }
}

void BM_TimeAndDistance(benchmark::State& state) {
  const Flight& f = flight();
  const BandRows band = band_of(std::size_t(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(band_figures(f.csv, FlightRows{0, ROWS}, f.times, band));
  }
}

void BM_LineFigures(benchmark::State& state) {
  const auto& speed = flight().csv.columns[col::SPEED_MPS];
  const BandRows band = band_of(std::size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(value_figures(speed, band));
}

BENCHMARK(BM_Floor)->Arg(LAP_ROWS)->Arg(ROWS / 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeAndDistance)->Arg(LAP_ROWS)->Arg(ROWS / 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineFigures)->Arg(LAP_ROWS)->Arg(ROWS / 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skyvane

BENCHMARK_MAIN();
