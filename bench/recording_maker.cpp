// skyvane-make-recording OUT.csv [ROWS]: a recording as skyvane-record would write it
// at 100 datagrams a second, from the simulator's flight model (which crashes and
// resets now and then, so the file holds many flights). For timing the review's load.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/utf8_path.h"
#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "tools/sim/flight_model.h"

namespace {
constexpr const char* USAGE = "usage: skyvane-make-recording OUT.csv [ROWS]";
}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane;
  const std::vector<std::string> args = utf8_arguments(argc, argv);
  std::uint64_t rows = 1'000'000;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << USAGE << "   (ROWS: 1000000 unless given)\n";
    return 0;
  }
  // A name that looks like an option is a mistyped one, not a file to fill with 250 MB.
  if (args.empty() || args.size() > 2 || args[0].starts_with('-') ||
      (args.size() == 2 &&
       std::from_chars(args[1].data(), args[1].data() + args[1].size(), rows).ec != std::errc{})) {
    std::cerr << USAGE << '\n';
    return 2;
  }
  std::FILE* out = nullptr;
#if defined(_WIN32)
  out = _wfopen(utf8_path(args[0]).c_str(), L"wb");
#else
  out = std::fopen(args[0].c_str(), "wb");
#endif
  if (out == nullptr) {
    std::cerr << "skyvane-make-recording: cannot create " << args[0] << '\n';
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
