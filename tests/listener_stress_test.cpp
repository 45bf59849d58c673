// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of listening sessions, and recordings within them, started and stopped
// while a sender floods 127.0.0.1. Every datagram carries the number of the session it
// was sent for (as position X): whatever the consumer of the slot, the update sink or
// the CSV file sees must belong to the session that runs. Built for ThreadSanitizer,
// where any data race between the threads fails the test.
//
// SKYVANE_STRESS_CYCLES sets the number of sessions (default 1500).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "recording/csv_recorder.h"
#include "telemetry/udp_listener.h"
#include "tests/support/csv_lines.h"
#include "tests/support/flood.h"
#include "tests/support/stress_scale.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane {
namespace {

using test::count_commas;
using test::read_bytes;
using test::split_cells;
using test::split_lines;
using test::wait_until;

// The flood's datagrams, each tagged with the current session number.
class SessionTags {
 public:
  // Tags every datagram sent from now on with `session`; returns once no datagram with
  // an older tag can still be on its way.
  bool switch_to(int session) {
    session_ = session;
    return wait_until([&] { return sending_ == session; });
  }

  // Datagram k, on the flood's thread just before it is sent.
  TelemetrySample datagram(std::uint64_t k) {
    const int session = session_.load();
    // Published before the send: a datagram sent after `sending_` shows a session
    // carries that session's tag, and every earlier one has been sent already.
    sending_ = session;
    auto sample = test::sample_at(static_cast<double>(k + 1) * 0.001);
    sample.position = {static_cast<double>(session), 0.0, 0.0};
    return sample;
  }

 private:
  std::atomic<int> session_{0};
  std::atomic<int> sending_{-1};
};

TEST(ListenerStress, StartStopCyclesWhileFlooded) {
  const int cycles = test::count_from_env("SKYVANE_STRESS_CYCLES", 1500);
  test::TempDir dir;
  const std::string path = dir.file("stress.csv");

  CsvRecorder recorder;
  ASSERT_TRUE(recorder.set_rate(RATE_UNLIMITED));
  std::atomic<int> session{0};
  std::atomic<long> session_updates{0};
  std::atomic<long> stale_updates{0};
  UdpListener listener([&](const TelemetryUpdate& u) {
    if (u.telemetry.position[0] != session.load()) {
      stale_updates.fetch_add(1);
    }
    session_updates.fetch_add(1);
    if (recorder.is_logging.load()) {
      recorder.log_to_csv_handler(u);
    }
  });

  // The first session finds a free port; every later one binds that same port again.
  ASSERT_FALSE(listener.start_listening("127.0.0.1", "0").has_value());
  const std::uint16_t port = listener.bound_port();
  const std::string port_text = std::to_string(port);
  listener.stop_listening();
  SessionTags tags;
  test::Flood flood(port, [&tags](std::uint64_t k) { return tags.datagram(k); });

  const std::string header = make_csv_header();
  long updates_seen = 0;
  long taken = 0;
  long recordings = 0;
  long rows_checked = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    SCOPED_TRACE("session " + std::to_string(cycle));
    session = cycle;
    session_updates = 0;
    ASSERT_TRUE(tags.switch_to(cycle));

    // Recording starts before listening in one session of three, after the first
    // update in another, and not at all in the third.
    const bool record = cycle % 3 != 2;
    if (cycle % 3 == 0) {
      ASSERT_FALSE(recorder.start_logging(path).has_value());
    }
    const auto error = listener.start_listening("127.0.0.1", port_text);
    ASSERT_FALSE(error.has_value()) << "bind again: " << error->message;
    ASSERT_EQ(listener.bound_port(), port);

    // The consumer takes as the window's tick does: only this session's updates.
    bool took = false;
    ASSERT_TRUE(wait_until([&] {
      if (auto u = listener.telemetry_queue.take()) {
        EXPECT_EQ(u->telemetry.position[0], cycle) << "an update of an ended session";
        EXPECT_EQ(u->start_pos[0], cycle);
        took = true;
        ++taken;
      }
      return took && session_updates.load() >= 2;
    })) << "no update in session "
        << cycle;
    if (cycle % 3 == 1) {
      ASSERT_FALSE(recorder.start_logging(path).has_value());
      const long now = session_updates.load();
      ASSERT_TRUE(wait_until([&] { return session_updates.load() >= now + 2; }));
    }

    // Stopping as the window does: recording first, then listening.
    recorder.stop_logging();
    listener.stop_listening();
    updates_seen += session_updates.load();
    ASSERT_FALSE(listener.telemetry_queue.take().has_value()) << "the slot is empty after stop";
    ASSERT_FALSE(listener.halted());

    if (record) {
      ++recordings;
      const std::string bytes = read_bytes(path);
      ASSERT_TRUE(bytes.starts_with(header));
      ASSERT_TRUE(bytes.ends_with('\n'));
      const auto lines = split_lines(bytes);
      ASSERT_GE(lines.size(), 2U) << "the recording got no row";
      const std::string tag = std::to_string(cycle) + ".0000";
      for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_EQ(count_commas(lines[i]), 30) << lines[i];
        const auto cells = split_cells(lines[i]);
        ASSERT_EQ(cells[2], tag) << "a row of another session: " << lines[i];
        ASSERT_EQ(cells[5], tag) << "a start point of another session: " << lines[i];
        ++rows_checked;
      }
    }
  }
  // Nothing reaches the sink once its session has stopped.
  const long after = session_updates.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(session_updates.load(), after);
  EXPECT_EQ(stale_updates.load(), 0);

  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::cout << "listener stress: " << cycles << " sessions (" << recordings << " recorded) in "
            << seconds << " s; " << updates_seen << " updates at the sink, " << taken
            << " taken from the slot, " << rows_checked << " rows checked\n";
}

}  // namespace
}  // namespace skyvane
