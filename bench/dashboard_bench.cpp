// SPDX-License-Identifier: GPL-3.0-or-later
// Showing one update on the dashboard, on the offscreen platform: the tick's work.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <array>
#include <cstdlib>

#include "app/telemetry_app.h"
#include "ui/dashboard_panel.h"

namespace {

using skyvane::TelemetryApp;
using skyvane::TelemetryUpdate;

// Two updates that differ in every value, so each one sets all 20 texts.
std::array<TelemetryUpdate, 2> two_updates() {
  std::array<TelemetryUpdate, 2> updates{};
  for (int i = 0; i < 2; ++i) {
    auto& u = updates[i];
    auto& s = u.telemetry;
    const double k = i + 1.0;
    s.time = 12.3456 * k;
    s.position = {-12.34 * k, 5.0 * k, 1234.56 * k};
    s.attitude = {0.01 * k, -0.7071, 0.02 * k, 0.7071};
    s.gyro = {-0.5 * k, 100.5 * k, -250.25 * k};
    s.input = {0.5 * k, -0.25 * k, 0.1 * k, 0.3 * k};
    s.battery_voltage = 16.8 - k;
    s.charge_percent = 0.87 - 0.1 * k;
    s.motor_rpm = {20000 * k, 21000 * k, 22000 * k, 23000 * k};
    u.start_pos = {-12.3 * k, 5 * k, 1.5 * k};
    u.distance = 1234.567 * k;
    u.speed_mps = 25 * k;
    u.speed_kmh = 90 * k;
  }
  return updates;
}

// The window the benchmarks run on; main() owns it.
TelemetryApp* shown_window = nullptr;

TelemetryApp& window() { return *shown_window; }

// update_dashboard_values alone: 20 texts and 4 bar values set.
void BM_update_dashboard_values(benchmark::State& state) {
  auto& app = window();
  const auto updates = two_updates();
  std::size_t i = 0;
  for (auto _ : state) {
    app.dashboard->update_dashboard_values(updates[i++ % 2]);
  }
}
BENCHMARK(BM_update_dashboard_values);

// The same, then the event loop lays out and draws the window as it does after a
// tick: the whole cost of showing one update.
void BM_update_and_draw(benchmark::State& state) {
  auto& app = window();
  const auto updates = two_updates();
  std::size_t i = 0;
  for (auto _ : state) {
    app.dashboard->update_dashboard_values(updates[i++ % 2]);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_update_and_draw);

void BM_reset_dashboard_values(benchmark::State& state) {
  auto& app = window();
  const auto updates = two_updates();
  for (auto _ : state) {
    state.PauseTiming();
    app.dashboard->update_dashboard_values(updates[0]);
    state.ResumeTiming();
    app.dashboard->reset_dashboard_values();
  }
}
BENCHMARK(BM_reset_dashboard_values);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  TelemetryApp app;
  app.show();
  QCoreApplication::processEvents();
  shown_window = &app;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
