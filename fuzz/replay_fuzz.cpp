// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a recording for skyvane-sim --replay: the replay reader, then the fit
// that picks the datagrams. A file that is refused is named; one that is read gives a
// datagram per row whose every field prints as the row's cell, and a recording of the
// replay repeats the listener's own columns (start point, distance, speeds) of every
// row but those the fit says it cannot.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "fuzz/fuzz_check.h"
#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "tools/sim/csv_replay.h"
#include "tools/sim/replay_fit.h"

namespace {

using namespace skyvane;
using namespace skyvane::sim;
using fuzz::check;

const WallTime SOME_TIME{std::chrono::seconds(1'700'000'000)};

std::vector<std::string_view> cells_of(std::string_view line) {
  std::vector<std::string_view> cells;
  while (true) {
    const std::size_t comma = line.find(',');
    cells.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return cells;
    line.remove_prefix(comma + 1);
  }
}

// The row as the recorder prints the values read from the file.
std::string as_read(const ReplayRow& row) {
  TelemetryUpdate u;
  u.telemetry = row.sample;
  u.start_pos = row.start_pos;
  u.distance = row.distance;
  u.speed_mps = row.speed_mps;
  u.speed_kmh = row.speed_kmh;
  return make_csv_row(u, SOME_TIME);
}

TelemetrySample on_the_wire(const TelemetrySample& s) {
  return std::get<TelemetrySample>(parse_packet(encode_packet(s)));
}

bool is_listener_column(std::size_t c) {
  return (c >= csv_column::START_POS_X && c <= csv_column::DISTANCE_TO_START) ||
         c == csv_column::SPEED_MPS || c == csv_column::SPEED_KMH;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> notes;
  const ReplayRead read = parse_replay_csv(text, "fuzz.csv", &notes);
  if (const auto* error = std::get_if<ReplayError>(&read)) {
    check(error->message.starts_with("fuzz.csv"), "the message names the file", error->message);
    return 0;
  }
  const auto& rows = std::get<std::vector<ReplayRow>>(read);
  for (const std::string& note : notes) {
    check(note.starts_with("fuzz.csv"), "a note names the file", note);
  }
  std::size_t line = 1;
  for (const ReplayRow& row : rows) {
    check(row.line > line, "rows in the order of their lines");
    line = row.line;
  }

  const ReplayFit fit = fit_replay(rows);
  check(fit.samples.size() == rows.size(), "a datagram per row");
  check(fit.rows_off <= rows.size(), "no more rows off than rows");
  // The replay as the listener takes it and the recorder writes it down.
  FlightTracker tracker;
  std::size_t off = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string again = make_csv_row(tracker.track(on_the_wire(fit.samples[r])), SOME_TIME);
    const std::string recorded = as_read(rows[r]);
    const auto a = cells_of(again);
    const auto b = cells_of(recorded);
    check(a.size() == LOG_COLUMN_COUNT && b.size() == LOG_COLUMN_COUNT, "a whole row");
    bool listener_off = false;
    for (std::size_t c = 1; c < LOG_COLUMN_COUNT; ++c) {
      if (is_listener_column(c)) {
        listener_off = listener_off || a[c] != b[c];
      } else {
        check(a[c] == b[c], "a datagram's field prints as its cell", recorded);
      }
    }
    off += listener_off ? 1 : 0;
  }
  check(off <= fit.rows_off, "a row off that the fit did not count");
  return 0;
}
