// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-sim: what a simulated datagram costs, how fast a recording is read and
// fitted for replay, and how closely the pacing keeps its schedule.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "tools/sim/csv_replay.h"
#include "tools/sim/flight_model.h"
#include "tools/sim/pacer.h"
#include "tools/sim/replay_fit.h"

namespace skyvane::sim {
namespace {

// A recording at "Max (Unlimited)" of `seconds` of simulated flight at 100 Hz.
std::string recording(double seconds) {
  FlightModel model(21);
  FlightTracker tracker;
  std::string text = make_csv_header();
  // The wall time is read once, so each row is written with the same one.
  const WallTime now = system_wall_clock();
  // The product is cut to a whole number: 60.0 seconds make 6000 rows.
  for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
    // Each sample goes through the packet bytes and back, so a row holds what a receiver would
    // have parsed. std::get throws if the parse gives anything but a sample.
    const auto sample = std::get<TelemetrySample>(parse_packet(encode_packet(model.sample())));
    text += make_csv_row(tracker.track(sample), now);
    model.advance(0.01);
  }
  return text;
}

void BM_simulated_datagram(benchmark::State& state) {
  FlightModel model(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(encode_packet(model.sample()));
    model.advance(0.01);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_simulated_datagram);

void BM_read_replay_csv(benchmark::State& state) {
  // Built outside the timed loop: 6000 rows of text, reused by each iteration.
  const std::string text = recording(60.0);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto read = parse_replay_csv(text, "bench.csv");
    // A failed parse throws here, so the time of an error path is never reported as a result.
    rows = std::get<std::vector<ReplayRow>>(read).size();
    benchmark::DoNotOptimize(read);
  }
  // Items are rows, not files: 10 iterations over 6000 rows count as 60000.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}
BENCHMARK(BM_read_replay_csv)->Unit(benchmark::kMillisecond);

void BM_fit_replay(benchmark::State& state) {
  // Simulating and parsing happen once, before the timing, which leaves fit_replay alone in the
  // loop.
  const auto rows = std::get<std::vector<ReplayRow>>(parse_replay_csv(recording(60.0), "b.csv"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit_replay(rows));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(BM_fit_replay)->Unit(benchmark::kMillisecond);

// How late datagrams go out against their schedule, at the given spacing in µs.
void BM_pacing_lateness(benchmark::State& state) {
  const auto spacing = std::chrono::microseconds(state.range(0));
  std::atomic<bool> stop{false};
  double total = 0.0, worst = 0.0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto start = Pacer::Clock::now();
    Pacer pacer(start);
    for (int i = 1; i <= 100; ++i) {
      // Due times count from the start and not from the previous wait, so one late wake-up does
      // not push back the later ones. At a spacing of 1000 µs the third is due at 3 ms.
      const auto due = std::chrono::duration_cast<Pacer::Seconds>(spacing * i);
      pacer.wait_until(due, stop);
      // A wait that ended early would give a negative value: it lowers the mean, while the worst
      // stays at 0 or above.
      const double late =
          std::chrono::duration<double, std::micro>(Pacer::Clock::now() - start - due).count();
      total += late;
      worst = std::max(worst, late);
      ++n;
    }
  }
  state.counters["mean_late_us"] = total / static_cast<double>(n);
  state.counters["worst_late_us"] = worst;
}
// One iteration is scheduled to take 100 spacings, which is 1 s at 10000 µs and 0.1 s at 1000 µs.
// The fixed count of 3 bounds the run and gives 300 waits for each mean.
BENCHMARK(BM_pacing_lateness)->Arg(10000)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skyvane::sim

BENCHMARK_MAIN();
