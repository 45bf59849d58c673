// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The UDP listener: one socket and one receive thread per listening session.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "telemetry/flight_tracker.h"
#include "telemetry/update_slot.h"

namespace skyvane {

class Forwarder;

// A failure to start listening: what went wrong, and the text to show for it. The
// window turns the kind into its box's title, skyvane-record into its exit status.
struct ListenError {
  enum class Kind {
    PortNotNumber,   // the port text is no whole number: a typing matter
    PortOutOfRange,  // a whole number outside 0 to 65535
    CannotBind,      // the address cannot be resolved, or the socket not bound
    NoThread,        // the system refused the receive thread
    ForwardLoop,     // a forwarding target is the address listened on
  };
  Kind kind = Kind::CannotBind;
  std::string message;
};

// Threading: start_listening(), stop_listening() and close() run on the GUI thread.
// The receive thread of a session is the only thread that touches that session's
// socket and flight tracking; it puts into telemetry_queue and calls the update sink.
// Stopping wakes the waiting receive through the session's own io_context and joins
// the thread, which then closes its socket: the port is free when stop returns, and
// no update of an ended session can reach telemetry_queue afterwards.
class UdpListener {
 public:
  // Called on the receive thread with every accepted update, after it was put into
  // telemetry_queue. It must not wait for the GUI thread.
  using UpdateSink = std::function<void(const TelemetryUpdate&)>;
  // Makes the thread a session receives on. The system may refuse a thread (too many
  // threads, too little memory): a starter then throws std::system_error, as
  // std::thread's constructor does.
  using ThreadStarter = std::function<std::thread(std::function<void()>)>;

  static constexpr std::size_t RECEIVE_BUFFER_SIZE = 512;
  // With targets that get the datagrams as they came, the whole of the largest UDP
  // datagram is read, so that none is cut short on its way on; the length rule sees
  // the same as with 512 bytes (any datagram past them is of the wrong length).
  static constexpr std::size_t FORWARD_BUFFER_SIZE = 65536;
  static constexpr double RECEIVE_TIMEOUT_SECONDS = 1.0;
  // The receive queue the listener asks the system for. The usual default holds only a
  // few hundred datagrams (a few tens of milliseconds at 10,000 a second), so a
  // receive thread held up briefly by a busy machine would lose data while it has time
  // to spare. Systems may grant less (Linux: net.core.rmem_max); that is not an error.
  static constexpr int RECEIVE_QUEUE_BYTES = 4 * 1024 * 1024;
  // The receive thread's name where the system keeps one (top -H, /proc/<pid>/task).
  static constexpr const char* RECEIVE_THREAD_NAME = "skyvane-recv";

  explicit UdpListener(UpdateSink sink = {});
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  // Binds the address and port texts (trimmed here) and starts a session. On failure
  // nothing listens: the socket is released and is_listening is false.
  std::optional<ListenError> start_listening(std::string_view ip_text, std::string_view port_text);

  // Replaces how the receive thread is made, from the GUI thread while no session
  // runs; an empty starter means std::thread. Tests use it to see a refused thread
  // handled.
  void set_thread_starter(ThreadStarter starter) { start_thread_ = std::move(starter); }

  // Passes every datagram on (nullptr: none), from the GUI thread while no session
  // runs. The forwarder must outlive every session started after.
  void set_forwarder(Forwarder* forwarder) { forwarder_ = forwarder; }

  // Ends the session at once: the waiting receive ends, the socket is closed, the
  // port can be bound again, the slot is emptied and flight tracking starts anew.
  void stop_listening();

  // The window's close: the same release, without anything else.
  void close() { stop_listening(); }

  // The port the running session is bound to (useful with port 0), else 0.
  std::uint16_t bound_port() const;

  // The IPv4 address the running session is bound to, as dotted text ("0.0.0.0" for
  // every interface, a host name's address once resolved), else empty.
  std::string bound_address() const;

  // The receive queue the system granted the running session's socket, in bytes as
  // asked for (Linux keeps twice that to count its bookkeeping), else 0.
  int receive_queue_bytes() const;

  // True once the receive loop of the running session has ended on a receive failure
  // while is_listening is still set.
  bool halted() const { return halted_.load(); }

  std::atomic<bool> is_listening{false};
  UpdateSlot telemetry_queue;

 private:
  struct Session;
  void udp_listen_worker(Session& session);

  UpdateSink sink_;
  ThreadStarter start_thread_;
  Forwarder* forwarder_ = nullptr;
  std::unique_ptr<Session> session_;
  std::atomic<bool> halted_{false};
};

}  // namespace skyvane
