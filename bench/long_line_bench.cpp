// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a broken recording costs to refuse: one line of 100 MB (commas, or one
// cell without any), after the header or as the header. The reader holds the line,
// and its message must cost no more than a row: peak_per_line_byte is the peak
// resident memory while the file is read, less what the process held before, over
// the line's size. Linux only (VmHWM, reset through clear_refs).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"

namespace skyvane {
namespace {

constexpr std::size_t LINE_BYTES = std::size_t{100} << 20;

// A /proc/self/status field in kB, or -1.
long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// Resets the peak resident size to the present one (Linux 4.0 and later).
bool reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Writes the file in pieces, so the line is never in this process's memory whole.
std::filesystem::path long_line_file(bool as_header, char fill) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("skyvane-long-line-" + std::to_string(as_header) + fill + ".csv");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!as_header) out << make_csv_header();
  const std::string piece(1 << 20, fill);
  for (std::size_t left = LINE_BYTES; left > 0; left -= piece.size()) out << piece;
  out << '\n';
  return path;
}

void BM_refuse_long_line(benchmark::State& state) {
  const bool as_header = state.range(0) != 0;
  const char fill = state.range(1) != 0 ? ',' : '7';
  const auto path = long_line_file(as_header, fill);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long before = status_kb("VmRSS");
    if (!reset_peak() || before < 0) {
      state.SkipWithError("needs Linux's /proc/self/clear_refs and VmHWM");
      break;
    }
    state.ResumeTiming();
    const CsvRead read = read_skyvane_csv(path);
    state.PauseTiming();
    const long peak = status_kb("VmHWM");
    if (!std::holds_alternative<CsvError>(read)) {
      state.SkipWithError("the long line was taken as a row");
      break;
    }
    benchmark::DoNotOptimize(std::get<CsvError>(read).message.data());
    worst = std::max(worst,
                     static_cast<double>(peak - before) * 1024.0 / static_cast<double>(LINE_BYTES));
    state.ResumeTiming();
  }
  state.counters["peak_per_line_byte"] = worst;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LINE_BYTES));
  std::filesystem::remove(path);
}
// {as the header, commas}: a row of commas, a row of one cell, a header of commas.
BENCHMARK(BM_refuse_long_line)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->ArgNames({"header", "commas"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace skyvane

BENCHMARK_MAIN();
