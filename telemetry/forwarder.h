// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passes the received telemetry on to the pilot's other programs, from the receive
// thread, without ever waiting for them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "telemetry/flight_tracker.h"
#include "telemetry/forward_target.h"

namespace skyvane {

// What one target got, for the lines printed at the end.
struct ForwardCount {
  std::string target;  // HOST:PORT as typed
  ForwardKind kind = ForwardKind::Raw;
  std::uint64_t sent = 0;
  std::uint64_t failed = 0;  // sends the system could not take at once, or refused
  std::string last_failure;  // the system's text for the newest failure, or empty
};

// Threading: open() and the destructor run on the thread that owns the listener, while
// no listening session runs. forward_datagram() and forward_update() run on the
// receive thread only (one session at a time, each joined before the next starts); they
// never block: every socket is non-blocking and a send that would wait is a failure.
// counts() may be read from any thread; its failure texts are settled once the session
// has ended. Each target has a socket of its own, connected to it, and the listener's
// socket never sends: an ICMP "port unreachable" (a target that is down) comes back as
// an error on the next send to that target alone, which is counted, and never as a
// failed receive that would end the receive loop (Windows reports it as WSAECONNRESET
// on the socket that sent).
class Forwarder {
 public:
  // Resolves each target (a name that resolves to both takes its IPv4 address, as the
  // programs that read the game's telemetry listen there) and opens its socket; on
  // failure the message, naming the option and the target.
  static std::variant<std::unique_ptr<Forwarder>, std::string> open(
      const std::vector<ForwardTarget>& targets);
  ~Forwarder();
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  // Whether some target takes datagrams as they came (the receive buffer must then hold
  // the largest datagram, so that nothing is cut short on its way on).
  bool has_raw_targets() const noexcept { return has_raw_; }

  // A target that is the listener's own address and port, which would send every
  // datagram back to it forever: the message that refuses it, else nothing.
  std::optional<std::string> loops_back_to(const std::string& address, std::uint16_t port) const;

  // Every datagram as it came, whatever its length, to the raw targets.
  void forward_datagram(std::span<const std::byte> datagram) noexcept;
  // Every accepted update, as one JSON object, to the JSON targets.
  void forward_update(const TelemetryUpdate& update) noexcept;

  std::vector<ForwardCount> counts() const;

 private:
  struct Target;
  Forwarder();

  struct Sockets;
  std::unique_ptr<Sockets> sockets_;
  std::vector<std::unique_ptr<Target>> raw_;
  std::vector<std::unique_ptr<Target>> json_;
  std::vector<Target*> in_order_;  // as given, for the counts
  std::string message_;            // the JSON text, its capacity kept between updates
  bool has_raw_ = false;
};

// The line that says where the telemetry goes, at the start:
// "Forwarding to 127.0.0.1:20777 (raw), 127.0.0.1:9870 (JSON)".
std::string forward_targets_line(const std::vector<ForwardTarget>& targets);

// One line per target: "127.0.0.1:20777 (raw): 1200 sent, 3 failed (Connection refused)".
std::string forward_count_line(const ForwardCount& count);

}  // namespace skyvane
