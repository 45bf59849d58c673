// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-make-recording OUT.csv [ROWS]: a recording as skyvane-record would write it
// at 100 datagrams a second, from the simulator's flight model (which crashes and
// resets now and then, so the file holds many flights). For timing the review's load.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/number.h"
#include "cli/run_main.h"
#include "platform/utf8_path.h"
#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "tools/sim/flight_model.h"

namespace {

constexpr const char* USAGE =
    "Usage: skyvane-make-recording OUT.csv [ROWS]   (ROWS: 1000000 unless given)\n";

struct Options {
  std::string file;
  std::uint64_t rows = 1'000'000;
  bool help = false;
  bool version = false;
};

std::variant<Options, skyvane::OptionsError> parse(std::span<const std::string_view> args) {
  using skyvane::OptionsError;
  auto no_options = [](Options&, const skyvane::GivenOption&) -> std::optional<OptionsError> {
    return std::nullopt;
  };
  // A name that looks like an option is told as one by the walker, not made a file of
  // 250 MB; "--" lets such a name through on purpose.
  auto fit = [](Options& o, const skyvane::CommandLine& line) -> std::optional<OptionsError> {
    if (line.positionals.empty()) return OptionsError{"no OUT.csv given (see --help)"};
    o.file = line.positionals[0];
    if (line.positionals.size() > 1) {
      const auto rows = skyvane::number<std::uint64_t>(line.positionals[1]);
      if (!rows) {
        return OptionsError{skyvane::quoted(line.positionals[1]) +
                            " is not a number of rows (0 or more)"};
      }
      o.rows = *rows;
    }
    return std::nullopt;
  };
  return skyvane::read_options<Options>(args, {}, 2, no_options, fit);
}

int make_recording(const Options& options) {
  using namespace skyvane;
  const std::uint64_t rows = options.rows;
  std::FILE* out = nullptr;
#if defined(_WIN32)
  out = _wfopen(utf8_path(options.file).c_str(), L"wb");
#else
  out = std::fopen(options.file.c_str(), "wb");
#endif
  if (out == nullptr) {
    std::cerr << "skyvane-make-recording: cannot create " << options.file << '\n';
    return 3;
  }
  constexpr double PERIOD = 0.01;
  sim::FlightModel model(7);
  FlightTracker tracker;
  WallTime now{std::chrono::nanoseconds(1'700'000'000'000'000'000)};
  const std::string header = make_csv_header();
  std::fwrite(header.data(), 1, header.size(), out);
  CsvRowBuffer buffer;
  for (std::uint64_t k = 0; k < rows; ++k) {
    const std::string_view row = make_csv_row(tracker.track(model.sample()), now, buffer);
    std::fwrite(row.data(), 1, row.size(), out);
    model.advance(PERIOD);
    now += std::chrono::milliseconds(10);
  }
  const bool ok = std::fclose(out) == 0;
  return ok ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  return skyvane::run_main({"skyvane-make-recording", USAGE}, argc, argv, parse, make_recording);
}
