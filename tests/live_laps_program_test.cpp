// SPDX-License-Identifier: GPL-3.0-or-later
// The live lap timer end to end: skyvane-sim replays a flight over real UDP into
// skyvane-record --overlay --gates, a WebSocket client reads the laps as they are
// flown, and the review's lap finder then reads the recorded file: the same laps.
#include "tests/support/overlay_client.h"
#include "tests/support/printed_port.h"
// The rest after Boost, which needs <utility> first.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/gates_file.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

// A ring of radius 40 m around (50, 0), flown anticlockwise at a pace that changes
// from lap to lap, at 50 rows a second of SimTime; the positions carry more digits
// than a recording keeps. Start/finish across the ring's right side, a split across
// its left.
const GateSet COURSE{{85, 0, 95, 0}, {{5, 0.5, 15, 0.5}}};

std::string ring_flight(float* last_time) {
  std::string text = make_csv_header();
  auto row = [&](double t, double angle) {
    TelemetryUpdate u;
    u.telemetry.time = t;
    u.telemetry.position = {50.0 + 40.0 * std::cos(angle) + 0.000037, 2.0,
                            40.0 * std::sin(angle) - 0.000041};
    text += make_csv_row(u, WallTime{});
    *last_time = static_cast<float>(t);
  };
  const double paces[] = {1.9, 2.3, 1.7, 2.1};  // rad/s
  double t = 0.0, angle = -0.3;
  for (double pace : paces) {
    for (int k = 0; k < 180; ++k, t += 0.02, angle += pace * 0.02) row(t, angle);
  }
  // A reset in the middle of the course: the game's clock starts again.
  t = 0.0;
  angle = std::numbers::pi / 2;
  for (double pace : paces) {
    for (int k = 0; k < 180; ++k, t += 0.02, angle += pace * 0.02) row(t, angle);
  }
  return text;
}

// The number a message holds under `key`, read as a T; none for null or a missing key.
template <typename T = double>
std::optional<T> number_in(const std::string& message, const std::string& key) {
  const std::string quoted = "\"" + key + "\":";
  const auto at = message.find(quoted);
  if (at == std::string::npos) return std::nullopt;
  const char* first = message.data() + at + quoted.size();
  T value = 0;
  const auto [end, ec] = std::from_chars(first, message.data() + message.size(), value);
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

TEST(LiveLapsProgram, TheOverlaysLapsAreTheLapsTheReviewFindsInTheRecording) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no SIGTERM to send; the console's stop event ends it there";
#else
  test::TempDir dir;
  float last_time = 0.0f;
  test::write_bytes(dir.file("flown.csv"), ring_flight(&last_time));
  const std::string gates = dir.file("ring.gates.json");
  ASSERT_FALSE(write_gates_file(gates, COURSE));
  const std::string out = dir.file("out.csv");
  test::ProgramRun record(
      SKYVANE_RECORD_PROGRAM,
      {"--port", "0", "--rate", "max", "--overlay", "--overlay-port", "0", "--gates", gates, out},
      dir);
  const auto udp = test::printed_port(record, "Listening on 127.0.0.1:");
  const auto web = test::printed_port(record, "Overlay for OBS at http://127.0.0.1:");
  ASSERT_TRUE(udp && web) << record.out() << record.err();
  test::SocketClient reader(*web);
  ASSERT_TRUE(reader.open());

  test::TempDir sim_dir;
  test::ProgramRun sim(SKYVANE_SIM_PROGRAM,
                       {"--replay", dir.file("flown.csv"), "--port", std::to_string(*udp),
                        "--speed", "10", "--quiet"},
                       sim_dir);
  ASSERT_EQ(sim.wait(), 0) << sim.err();
  // The newest state goes out last: read until the flight's last row is in it.
  std::string last;
  std::vector<double> last_laps;  // each lap time as it appeared
  while (auto m = reader.next()) {
    last = *m;
    const auto lap = number_in(last, "last_lap");
    if (lap && (last_laps.empty() || last_laps.back() != *lap)) last_laps.push_back(*lap);
    // The datagram's float32, printed as such.
    if (number_in<float>(last, "sim_time") == last_time) break;
  }
  record.signal(SIGTERM);
  ASSERT_EQ(record.wait(), 0) << record.err();

  auto read = read_skyvane_csv(out);
  ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read)) << std::get<CsvError>(read).message;
  const LapTable table = find_laps(std::get<SkyvaneCsv>(read), COURSE);
  ASSERT_GE(table.laps.size(), 4u) << "the flight is meant to time laps in both flights";
  ASSERT_EQ(number_in<float>(last, "sim_time"), last_time) << last;
  EXPECT_EQ(number_in(last, "laps_done"), static_cast<double>(table.laps.size())) << last;
  EXPECT_EQ(number_in(last, "last_lap"), table.laps.back().time_s) << last;  // to the bit
  EXPECT_EQ(number_in(last, "best_lap"), table.laps[*table.best].time_s) << last;
  // The laps seen on the way, where the messages came often enough to show each.
  for (double seen : last_laps) {
    bool found = false;
    for (const Lap& lap : table.laps) found = found || lap.time_s == seen;
    EXPECT_TRUE(found) << "a live lap of " << seen << " s that the review does not find";
  }
#endif
}

}  // namespace
}  // namespace skyvane
