// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/udp_listener.h"

#include <asio.hpp>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "platform/thread_name.h"
#include "telemetry/forwarder.h"
#include "telemetry/packet.h"
#include "telemetry/whole_number.h"

namespace skyvane {

using asio::ip::udp;

struct UdpListener::Session {
  // The io_context belongs to this session alone: stopping it wakes the receive
  // thread from its wait without any other thread touching the socket.
  asio::io_context io;
  udp::socket sock{io};
  FlightTracker tracker;  // the session's start_pos and prev_time
  std::thread listen_thread;
  std::uint16_t port = 0;
  std::string address;
  int queue_bytes = 0;
};

UdpListener::UdpListener(UpdateSink sink) : sink_(std::move(sink)) {}

UdpListener::~UdpListener() { stop_listening(); }

namespace {

ListenError bind_error(const std::string& why,
                       ListenError::Kind kind = ListenError::Kind::CannotBind) {
  return {kind, "Failed to bind socket: " + why};
}

ListenError thread_error(const std::string& why) {
  return {ListenError::Kind::NoThread, "Failed to start the receive thread: " + why};
}

// The empty text binds every local interface; a dotted address binds that address;
// anything else is resolved as a host name.
std::optional<udp::endpoint> resolve(asio::io_context& io, std::string_view host,
                                     std::uint16_t port, asio::error_code& ec) {
  if (host.empty()) {
    return udp::endpoint(asio::ip::address_v4::any(), port);
  }
  const auto address = asio::ip::make_address_v4(std::string(host), ec);
  if (!ec) {
    return udp::endpoint(address, port);
  }
  ec.clear();
  udp::resolver resolver(io);
  const auto results = resolver.resolve(udp::v4(), std::string(host), std::to_string(port),
                                        udp::resolver::numeric_service, ec);
  if (ec || results.empty()) {
    if (!ec) {
      ec = asio::error::host_not_found;
    }
    return std::nullopt;
  }
  return results.begin()->endpoint();
}

}  // namespace

std::optional<ListenError> UdpListener::start_listening(std::string_view ip_text,
                                                        std::string_view port_text) {
  const auto number = parse_whole_number(port_text);
  if (!number) {
    return ListenError{ListenError::Kind::PortNotNumber, "Port must be an integer."};
  }
  const auto port = number->in_range(0, 65535);
  if (!port) {
    return bind_error("port must be 0-65535", ListenError::Kind::PortOutOfRange);
  }

  // A session whose loop ended on its own (halted) still needs its thread joined.
  stop_listening();

  auto session = std::make_unique<Session>();
  asio::error_code ec;
  const auto endpoint = resolve(session->io, trim(ip_text), static_cast<std::uint16_t>(*port), ec);
  if (!endpoint) {
    return bind_error(error_text(ec));
  }
  session->sock.open(udp::v4(), ec);
  if (!ec) {
    // Best effort: a smaller queue than asked for still works.
    asio::error_code ignored;
    session->sock.set_option(asio::socket_base::receive_buffer_size(RECEIVE_QUEUE_BYTES), ignored);
    asio::socket_base::receive_buffer_size granted;
    session->sock.get_option(granted, ignored);
    session->queue_bytes = granted.value();
    session->sock.bind(*endpoint, ec);
  }
  if (!ec) {
    session->sock.non_blocking(true, ec);
  }
  if (ec) {
    asio::error_code ignored;
    session->sock.close(ignored);
    return bind_error(error_text(ec));
  }
  const udp::endpoint bound = session->sock.local_endpoint(ec);
  session->port = bound.port();
  session->address = bound.address().to_string();
  if (forwarder_) {
    if (auto loop = forwarder_->loops_back_to(session->address, session->port)) {
      asio::error_code ignored;
      session->sock.close(ignored);
      return ListenError{ListenError::Kind::ForwardLoop, std::move(*loop)};
    }
  }

  halted_.store(false);
  is_listening.store(true);
  try {
    auto body = [this, s = session.get()] { udp_listen_worker(*s); };
    session->listen_thread = start_thread_ ? start_thread_(body) : std::thread(body);
  } catch (const std::system_error& e) {
    // No thread, no session: the port is released here, so that the user can try
    // again at once, and the window stays idle with the system's reason in a box.
    is_listening.store(false);
    asio::error_code ignored;
    session->sock.close(ignored);
    return thread_error(error_text(e.code()));
  }
  session_ = std::move(session);
  return std::nullopt;
}

void UdpListener::stop_listening() {
  is_listening.store(false);
  if (session_) {
    session_->io.stop();
    if (session_->listen_thread.joinable()) {
      session_->listen_thread.join();
    }
    session_.reset();
  }
  // The thread is gone: nothing can put into the slot any more.
  telemetry_queue.discard();
  halted_.store(false);
}

std::uint16_t UdpListener::bound_port() const { return session_ ? session_->port : 0; }

std::string UdpListener::bound_address() const { return session_ ? session_->address : ""; }

int UdpListener::receive_queue_bytes() const { return session_ ? session_->queue_bytes : 0; }

void UdpListener::udp_listen_worker(Session& session) {
  // A name to find the thread by when measuring its share of the CPU.
  name_this_thread(RECEIVE_THREAD_NAME);
  // Keeps run_one_for() waiting for the full timeout even when no wait is pending.
  auto guard = asio::make_work_guard(session.io);
  Forwarder* const forwarder = forwarder_;
  std::vector<std::byte> buffer(forwarder && forwarder->has_raw_targets() ? FORWARD_BUFFER_SIZE
                                                                          : RECEIVE_BUFFER_SIZE);
  bool wait_pending = false;
  const auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(RECEIVE_TIMEOUT_SECONDS));

  while (is_listening.load(std::memory_order_acquire)) {
    asio::error_code ec;
    const std::size_t length = session.sock.receive(asio::buffer(buffer), 0, ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      // Nothing queued: wait until the socket is readable, the timeout passes or
      // stop_listening() stops the io_context. A timeout just tests the flag again.
      if (!wait_pending) {
        wait_pending = true;
        session.sock.async_wait(udp::socket::wait_read,
                                [&wait_pending](const asio::error_code&) { wait_pending = false; });
      }
      session.io.run_one_for(timeout);
      continue;
    }
    if (ec == asio::error::message_size) {
      // Windows reports a datagram longer than the buffer as a failure (WSAEMSGSIZE)
      // where other systems cut it short; either way the datagram is gone from the
      // queue and is no telemetry datagram, so it is dropped like any wrong length.
      continue;
    }
    if (ec) {
      if (is_listening.load()) {
        halted_.store(true);
      }
      break;
    }
    const std::span<const std::byte> datagram(buffer.data(), length);
    const auto parsed = parse_packet(datagram);
    const auto* sample = std::get_if<TelemetrySample>(&parsed);
    if (sample == nullptr) {
      // Wrong length: dropped here, flight tracking untouched, but passed on as it came.
      if (forwarder) {
        forwarder->forward(datagram, nullptr);
      }
      continue;
    }
    const TelemetryUpdate update = session.tracker.track(*sample);
    if (forwarder) {
      forwarder->forward(datagram, &update);
    }
    telemetry_queue.put(update);
    if (sink_) {
      sink_(update);
    }
  }

  asio::error_code ignored;
  session.sock.close(ignored);
}

}  // namespace skyvane
