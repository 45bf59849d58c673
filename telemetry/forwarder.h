// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passes the received telemetry on to the pilot's other programs, without the receive
// thread ever waiting for them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "telemetry/flight_tracker.h"
#include "telemetry/forward_queue.h"
#include "telemetry/forward_target.h"

namespace skyvane {

// What one target got, for the lines printed at the end.
struct ForwardCount {
  std::string target;  // HOST:PORT as typed
  ForwardKind kind = ForwardKind::Raw;
  std::uint64_t sent = 0;
  // Not sent: the system refused the send (a target that is down answers "port
  // unreachable", which fails a later send), or the forwarding fell behind.
  std::uint64_t failed = 0;
  std::string last_failure;  // the system's text for the newest refusal, or empty
};

// Threading: open(), finish() and the destructor run on the thread that owns the
// listener. forward() runs on the receive thread only (one session at a time, each
// joined before the next starts): it copies the datagram into a bounded queue and
// never waits; a full queue counts the datagram as failed for its targets. The
// forwarder's own thread ("skyvane-fwd") takes the queue in order, in batches, and does
// the sends and the JSON texts, so that a slow send costs the receive thread nothing. counts()
// may be read from any thread; it is final once finish() has returned. Each target has
// a socket of its own, connected to it, used by the forwarding thread alone; the
// listener's socket never sends, so an ICMP "port unreachable" never reaches it as a
// failed receive (Windows reports that as WSAECONNRESET on the socket that sent).
class Forwarder {
 public:
  // Resolves each target (a name that resolves to both takes its IPv4 address, as the
  // programs that read the game's telemetry listen there), opens its socket and starts
  // the forwarding thread; on failure the message, naming the option and the target.
  static std::variant<std::unique_ptr<Forwarder>, std::string> open(
      const std::vector<ForwardTarget>& targets);
  ~Forwarder();
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  // Whether some target takes datagrams as they came (the receive buffer must then hold
  // the largest datagram, so that nothing is cut short on its way on).
  bool has_raw_targets() const noexcept { return !raw_.empty(); }

  // A target that is the listener's own address and port, which would send every
  // datagram back to it forever: the message that refuses it, else nothing.
  std::optional<std::string> loops_back_to(const std::string& address, std::uint16_t port) const;

  // Every datagram as it came, with its update when it was accepted as telemetry: the
  // raw targets get the datagram, the JSON targets the update.
  void forward(std::span<const std::byte> datagram, const TelemetryUpdate* update);

  // Sends what is queued, then ends the forwarding thread. Call once no session runs.
  void finish();

  std::vector<ForwardCount> counts() const;

 private:
  struct Target;
  struct Sockets;
  Forwarder();
  void run();

  // The most datagrams handed to the system in one go.
  static constexpr std::size_t BATCH = 64;

  std::unique_ptr<Sockets> sockets_;
  std::vector<std::unique_ptr<Target>> raw_;
  std::vector<std::unique_ptr<Target>> json_;
  std::vector<Target*> in_order_;  // as given, for the counts
  ForwardQueue queue_;
  // Written by the receive thread alone: datagrams the full queue refused, and of them
  // the telemetry ones.
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> dropped_telemetry_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::string> texts_;  // a batch's JSON texts, their capacity kept
  std::thread thread_;
};

// The line that says where the telemetry goes, at the start:
// "Forwarding to 127.0.0.1:20777 (raw), 127.0.0.1:9870 (JSON)".
std::string forward_targets_line(const std::vector<ForwardTarget>& targets);

// One line per target: "127.0.0.1:20777 (raw): 1200 sent, 3 failed (last: Connection
// refused)".
std::string forward_count_line(const ForwardCount& count);

}  // namespace skyvane
