// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one CSV row: forming it, and the whole receive-thread path at
// "Max (Unlimited)" into a real file (write to the system included).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "recording/csv_format.h"
#include "recording/csv_recorder.h"

namespace skyvane {
namespace {

// Values as a flight gives them: float32 readings widened, with full digits.
TelemetryUpdate flight_update(double t) {
  TelemetryUpdate u;
  auto& s = u.telemetry;
  s.time = static_cast<float>(t);
  s.position = {static_cast<float>(12.345678 + t), 3.14159f, static_cast<float>(-87.654321 - t)};
  s.attitude = {0.0123f, -0.7071f, 0.0456f, 0.7071f};
  s.velocity = {21.5432f, -1.2345f, 9.8765f};
  s.gyro = {123.456f, -45.678f, 7.891f};
  s.input = {0.75f, -0.125f, 0.333f, -0.667f};
  s.battery_voltage = 15.87f;
  s.charge_percent = 0.8123f;
  s.n_motors = 4;
  s.motor_rpm = {15234.56f, 14987.12f, 15500.01f, 15012.99f};
  u.start_pos = {0.5, 1.5, -2.5};
  u.distance = 91.2345678;
  u.speed_mps = 23.7654321;
  u.speed_kmh = u.speed_mps * 3.6;
  return u;
}

void BM_make_csv_row(benchmark::State& state) {
  const TelemetryUpdate update = flight_update(42.0);
  CsvRowBuffer buffer;
  const WallTime now = system_wall_clock();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto line = make_csv_row(update, now, buffer);
    benchmark::DoNotOptimize(line.data());
    bytes += line.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_make_csv_row);

class TempFile {
 public:
  TempFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      dir_ = pattern;
    }
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path() const { return (dir_ / "flight.csv").string(); }

 private:
  std::filesystem::path dir_;
};

// The receive thread's call for every update at "Max (Unlimited)": clock readings,
// lock, rate check, the row formed, written and handed to the system.
void BM_log_to_csv_handler_unlimited(benchmark::State& state) {
  TempFile file;
  CsvRecorder recorder;
  recorder.set_rate(RATE_UNLIMITED);
  if (recorder.start_logging(file.path())) {
    state.SkipWithError("cannot create the file");
    return;
  }
  const TelemetryUpdate update = flight_update(42.0);
  std::int64_t rows = 0;
  for (auto _ : state) {
    recorder.log_to_csv_handler(update);
    // Start afresh now and then, so the file stays small.
    if (++rows % 200'000 == 0) {
      state.PauseTiming();
      recorder.start_logging(file.path());
      state.ResumeTiming();
    }
  }
  recorder.stop_logging();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_log_to_csv_handler_unlimited);

// An update that the rate turns away: one clock reading and one short hold of the lock.
void BM_log_to_csv_handler_no_row(benchmark::State& state) {
  TempFile file;
  CsvRecorder recorder;
  recorder.set_rate("1");
  if (recorder.start_logging(file.path())) {
    state.SkipWithError("cannot create the file");
    return;
  }
  const TelemetryUpdate update = flight_update(42.0);
  recorder.log_to_csv_handler(update);  // the row; every later one within 1 s gets none
  for (auto _ : state) {
    recorder.log_to_csv_handler(update);
  }
  recorder.stop_logging();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_log_to_csv_handler_no_row);

}  // namespace
}  // namespace skyvane

BENCHMARK_MAIN();
