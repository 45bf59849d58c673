// SPDX-License-Identifier: GPL-3.0-or-later
// One number text per iteration: the cost of a dashboard value or a CSV cell.

#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <limits>

#include "recording/number_text.h"

namespace {

using skyvane::fixed_text;
using skyvane::write_fixed;

// Values as a flight gives them: float32 widened, a few digits, some negative.
const std::array<double, 8> FLIGHT_VALUES = {
    double(12.3456F), double(-0.7071F),    double(1234.56F), double(16.8F),
    double(-250.25F), double(0.87F) * 100, double(23456.0F), double(-0.0004F) * 100,
};

// Cycles through the eight flight values, so the time is a mean over mixed signs and magnitudes;
// the benchmark argument sets the decimals.
void BM_write_fixed_flight_value(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  // Ample for these values: the longest, 23456 with 3 decimals, takes 9 characters.
  std::array<char, 64> buffer;
  std::size_t i = 0;
  for (auto _ : state) {
    const double v = FLIGHT_VALUES[i++ % FLIGHT_VALUES.size()];
    char* end = write_fixed(buffer.data(), buffer.data() + buffer.size(), v, decimals, 8);
    benchmark::DoNotOptimize(end);
    // Makes the compiler treat the buffer as read, so the character writes can't be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_write_fixed_flight_value)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// The argument indexes `values`, so a new entry also needs an Arg and a label.
void BM_write_fixed_special(benchmark::State& state) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), DBL_MAX};
  const double v = values[state.range(0)];
  // DBL_MAX has 309 integer digits, 312 characters with the point and two decimals, so 64 would
  // not do.
  std::array<char, skyvane::NUMBER_TEXT_MAX_CHARS> buffer;
  for (auto _ : state) {
    char* end = write_fixed(buffer.data(), buffer.data() + buffer.size(), v, 2, 8);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) == 0 ? "nan" : state.range(0) == 1 ? "inf" : "DBL_MAX");
}
BENCHMARK(BM_write_fixed_special)->Arg(0)->Arg(1)->Arg(2);

// Same values and format as BM_write_fixed_flight_value at Arg 2, so the difference between them
// is what fixed_text costs over writing into a caller's buffer.
void BM_fixed_text_flight_value(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = fixed_text(FLIGHT_VALUES[i++ % FLIGHT_VALUES.size()], 2, 8);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_fixed_text_flight_value);

}  // namespace
