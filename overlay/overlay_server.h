// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stream overlay server: the overlay pages over HTTP and the newest telemetry as
// JSON over a read-only WebSocket at /ws, for a browser source in OBS.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/gate.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

struct OverlayOptions {
  std::uint16_t port = 8765;  // 0 picks a free port (see OverlayServer::port)
  bool lan = false;           // every interface, with a token in every URL
  std::string token{};        // the LAN's token; empty: a random one for this run
  // Connections at once, pages and sockets together; more are closed as they come.
  std::size_t max_connections = 64;
  // The course: with it every message carries the live lap timer (LiveLapTimer).
  std::optional<GateSet> gates = std::nullopt;
  // A state older than this is not sent: a page opened while no flight runs stays
  // clear instead of showing the last flight's values until they turn stale there.
  std::chrono::steady_clock::duration stale_after = std::chrono::seconds(1);
};

struct OverlayError {
  std::string message;
};

// Threading: start(), stop() and the getters run on the thread that owns the server.
// publish() runs on the receive thread: with gates it steps the lap timer (a few
// comparisons and three number texts), so the timer sees every update; it puts the
// update with the laps into a one-slot hand-off and, only when the server's thread is
// idle, posts it a wake-up; it never waits for that thread, so a slow or stuck browser
// cannot hold up receiving or recording. With no client connected the server's thread
// sleeps until one connects, which then gets the newest state. All network work runs
// on the server's own thread with its own io_context.
class OverlayServer {
 public:
  static constexpr std::uint16_t DEFAULT_PORT = 8765;
  static constexpr const char* THREAD_NAME = "skyvane-overlay";

  explicit OverlayServer(OverlayOptions options = {});
  ~OverlayServer();
  OverlayServer(const OverlayServer&) = delete;
  OverlayServer& operator=(const OverlayServer&) = delete;

  // Binds 127.0.0.1 (every IPv4 interface with lan) and [::1] where the system has
  // IPv6, and starts the server's thread.
  // A server starts once; stop() ends it for good.
  std::optional<OverlayError> start();
  void stop();

  // Hands over the newest update; see the threading note above.
  void publish(const TelemetryUpdate& update) noexcept;

  std::uint16_t port() const;        // the bound port once started, else 0
  const std::string& token() const;  // empty without lan
  // The address to give OBS: http://127.0.0.1:PORT/ (with ?token= on the LAN).
  std::string url() const;
  // How many messages went out to all clients together since the start; any thread.
  std::uint64_t messages_sent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace skyvane
