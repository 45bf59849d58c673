// SPDX-License-Identifier: GPL-3.0-or-later
// The receive thread's per-datagram work before the recorder: parsing, flight
// tracking and the hand-off of the newest update to the window.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <span>
#include <variant>

#include "telemetry/flight_tracker.h"
#include "telemetry/packet.h"
#include "telemetry/update_slot.h"

namespace skyvane {
namespace {

// A datagram as a flight gives it: every field set, the time moving on.
TelemetrySample flight_sample(double t) {
  TelemetrySample s;
  s.time = t;
  s.position = {12.345678 + t, 3.14159, -87.654321 - t};
  s.attitude = {0.0123, -0.7071, 0.0456, 0.7071};
  s.velocity = {21.5432, -1.2345, 9.8765};
  s.gyro = {123.456, -45.678, 7.891};
  s.input = {0.75, -0.125, 0.333, -0.667};
  s.battery_voltage = 15.87;
  s.charge_percent = 0.8123;
  s.n_motors = 4;
  s.motor_rpm = {15234.56, 14987.12, 15500.01, 15012.99};
  return s;
}

void BM_parse_packet(benchmark::State& state) {
  const PacketBytes bytes = encode_packet(flight_sample(42.0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bytes.data());
    auto parsed = parse_packet(std::span<const std::byte>(bytes));
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_parse_packet);

// A datagram of the wrong length: the test that turns it away.
void BM_parse_packet_wrong_length(benchmark::State& state) {
  const std::array<std::byte, PACKET_SIZE + 1> bytes{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bytes.data());
    auto parsed = parse_packet(std::span<const std::byte>(bytes));
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_parse_packet_wrong_length);

// One accepted sample: start point test, speed, distance, the update built.
void BM_flight_tracker_track(benchmark::State& state) {
  FlightTracker tracker;
  TelemetrySample sample = flight_sample(0.0);
  for (auto _ : state) {
    sample.time += 0.01;
    benchmark::DoNotOptimize(sample);
    auto update = tracker.track(sample);
    benchmark::DoNotOptimize(update);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_flight_tracker_track);

TelemetryUpdate flight_update() {
  FlightTracker tracker;
  (void)tracker.track(flight_sample(0.0));
  return tracker.track(flight_sample(1.0));
}

// The receive thread's put with nobody taking: every put replaces the unread update.
void BM_update_slot_put(benchmark::State& state) {
  UpdateSlot slot;
  const TelemetryUpdate update = flight_update();
  for (auto _ : state) {
    slot.put(update);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_slot_put);

// The tick finding the slot empty, which is most ticks when no datagrams come.
void BM_update_slot_take_empty(benchmark::State& state) {
  UpdateSlot slot;
  for (auto _ : state) {
    auto taken = slot.take();
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_slot_take_empty);

// A put and a take in a row: the hand-off of one update, end to end. The take of a
// fresh update costs about this less BM_update_slot_put (pausing the timer around a
// put would cost more than the take itself).
void BM_update_slot_put_take(benchmark::State& state) {
  UpdateSlot slot;
  const TelemetryUpdate update = flight_update();
  for (auto _ : state) {
    slot.put(update);
    auto taken = slot.take();
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_slot_put_take);

// Producer and consumer on two threads at once, as the receive thread and the tick
// run: thread 0 puts, thread 1 takes, each timed on its own.
void BM_update_slot_two_threads(benchmark::State& state) {
  static UpdateSlot slot;
  const TelemetryUpdate update = flight_update();
  if (state.thread_index() == 0) {
    for (auto _ : state) {
      slot.put(update);
    }
  } else {
    for (auto _ : state) {
      auto taken = slot.take();
      benchmark::DoNotOptimize(taken);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_update_slot_two_threads)->Threads(2)->UseRealTime();

}  // namespace
}  // namespace skyvane

BENCHMARK_MAIN();
