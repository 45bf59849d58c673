// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listening session with recording at "Max (Unlimited)" on 127.0.0.1, wired as the
// window wires them: the real listener, its receive thread and the real recorder.

#include <atomic>
#include <cstdint>
#include <string>

#include "recording/csv_recorder.h"
#include "telemetry/forwarder.h"
#include "telemetry/udp_listener.h"
#include "tests/support/wait.h"

namespace skyvane::test {

class RecordingSession {
 public:
  // With a forwarder, every datagram is passed on as the window passes it on.
  explicit RecordingSession(const std::string& csv_path, Forwarder* forwarder = nullptr) {
    listener.set_forwarder(forwarder);
    EXPECT_TRUE(recorder.set_rate(RATE_UNLIMITED));
    const auto not_created = recorder.start_logging(csv_path);
    EXPECT_FALSE(not_created.has_value()) << not_created->message;
    const auto not_bound = listener.start_listening("127.0.0.1", "0");
    EXPECT_FALSE(not_bound.has_value()) << not_bound->message;
  }
  ~RecordingSession() { stop(); }

  std::uint16_t port() const { return listener.bound_port(); }
  std::size_t received() const { return received_.load(); }
  bool halted() const { return listener.halted(); }

  // Waits until `n` updates have reached the recorder.
  bool wait_for(std::size_t n) {
    return wait_until([&] { return received_.load() >= n; });
  }

  // As the listener button does: recording ends first, then listening.
  void stop() {
    recorder.stop_logging();
    listener.stop_listening();
  }

 private:
  CsvRecorder recorder;
  std::atomic<std::size_t> received_{0};
  UdpListener listener{[this](const TelemetryUpdate& u) {
    if (recorder.is_logging.load()) recorder.log_to_csv_handler(u);
    received_.fetch_add(1);
  }};
};

}  // namespace skyvane::test
