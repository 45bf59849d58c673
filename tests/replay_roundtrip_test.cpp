// SPDX-License-Identifier: GPL-3.0-or-later
// A flight recorded by the real listener and recorder over 127.0.0.1, replayed into
// them again: the second recording holds the same cells in columns 2 to 31.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/csv_lines.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_session.h"
#include "tests/support/temp_dir.h"
#include "tools/sim/csv_replay.h"
#include "tools/sim/datagram_sender.h"
#include "tools/sim/flight_model.h"
#include "tools/sim/replay_fit.h"

namespace skyvane::sim {
namespace {

using test::RecordingSession;
using test::TempDir;

std::unique_ptr<DatagramSender> sender_to(std::uint16_t port) {
  auto opened = DatagramSender::open("127.0.0.1", port);
  if (auto* error = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<DatagramSender>>(opened));
}

// Sends in small batches and lets each arrive before the next: the socket's queue
// holds only a few hundred datagrams, and this test is about values, not speed.
void send_all(const std::vector<TelemetrySample>& samples, RecordingSession& session) {
  auto sender = sender_to(session.port());
  ASSERT_NE(sender, nullptr);
  constexpr std::size_t BATCH = 50;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto error = sender->send(samples[i]);
    ASSERT_FALSE(error.has_value()) << *error;
    if ((i + 1) % BATCH == 0 || i + 1 == samples.size()) {
      ASSERT_TRUE(session.wait_for(i + 1)) << "sent " << i + 1 << ", got " << session.received();
    }
  }
}

std::vector<TelemetrySample> simulated_flight(std::uint64_t seed, double seconds) {
  FlightModel model(seed);
  std::vector<TelemetrySample> out;
  for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
    out.push_back(model.sample());
    model.advance(0.01);
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& path) {
  return test::split_lines(test::read_bytes(path));
}

void expect_same_cells_after_the_timestamp(const std::vector<std::string>& recorded,
                                           const std::vector<std::string>& replayed) {
  ASSERT_EQ(recorded.size(), replayed.size());
  ASSERT_EQ(recorded.front(), replayed.front()) << "header";
  for (std::size_t i = 1; i < recorded.size(); ++i) {
    auto a = test::split_cells(recorded[i]);
    auto b = test::split_cells(replayed[i]);
    ASSERT_EQ(a.size(), 31U);
    ASSERT_EQ(b.size(), 31U);
    a.erase(a.begin());
    b.erase(b.begin());
    ASSERT_EQ(a, b) << "line " << i + 1 << "\n" << recorded[i] << "\n" << replayed[i];
  }
}

TEST(ReplayRoundTrip, ThroughTheRealListenerAndRecorder) {
  TempDir dir;
  const std::string first = dir.file("flight.csv");
  const std::string second = dir.file("replayed.csv");
  // Two minutes of racing: laps, climbs, a crash and a reset or two.
  const auto flight = simulated_flight(11, 120.0);
  {
    RecordingSession session(first);
    send_all(flight, session);
  }
  auto read = read_replay_csv(first);
  ASSERT_TRUE(std::holds_alternative<std::vector<ReplayRow>>(read))
      << std::get<ReplayError>(read).message;
  const auto& rows = std::get<std::vector<ReplayRow>>(read);
  ASSERT_EQ(rows.size(), flight.size());
  const ReplayFit fit = fit_replay(rows);
  EXPECT_EQ(fit.rows_off, 0U);
  {
    RecordingSession session(second);
    send_all(fit.samples, session);
  }
  expect_same_cells_after_the_timestamp(lines_of(first), lines_of(second));
}

TEST(ReplayRoundTrip, TheProgramReplaysAFileIntoTheWindowsListener) {
  TempDir dir;
  const std::string first = dir.file("flight.csv");
  const std::string second = dir.file("replayed.csv");
  const auto flight = simulated_flight(12, 4.0);  // SimTime 0 to 3.99 s
  {
    RecordingSession session(first);
    send_all(flight, session);
  }
  RecordingSession session(second);
  const auto started = std::chrono::steady_clock::now();
  const auto run = test::run_program(
      SKYVANE_SIM_PROGRAM,
      {"--replay", first, "--speed", "2", "--port", std::to_string(session.port())});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "quiet when not on a terminal";
  ASSERT_TRUE(session.wait_for(flight.size())) << session.received();
  session.stop();
  expect_same_cells_after_the_timestamp(lines_of(first), lines_of(second));
  // Paced by SimTime at twice the speed: 3.99 s of flight in about 2 s. Only the
  // lower bound is sharp (a wait never ends early); the upper one is generous.
  EXPECT_GE(seconds, 3.99 / 2);
  EXPECT_LT(seconds, 15.0);
}

}  // namespace
}  // namespace skyvane::sim
