// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/overlay_server.h"

// Boost 1.74's Asio uses std::exchange without including <utility>.
#include <utility>
// Then the rest.
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "overlay/beast_request.h"
#include "overlay/overlay_feed.h"
#include "overlay/overlay_message.h"
#include "overlay/overlay_pages.h"
#include "overlay/overlay_token.h"
#include "overlay/request_check.h"
#include "overlay/send_pace.h"
#include "overlay/state_slot.h"
#include "platform/error_text.h"
#include "platform/thread_name.h"

namespace skyvane {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Message = std::shared_ptr<const std::string>;

// The system's own failures in the listener's words, from the platform's texts: some
// systems (Wine) have none for Winsock's codes, and Boost would say "Unknown error".
std::string system_text_of(const beast::error_code& ec) {
  if (ec.category() == boost::system::system_category()) {
    return error_text(std::error_code(ec.value(), std::system_category()));
  }
  return ec.message();
}

// A client that sends no whole request in this time is dropped, so idle connections
// cannot hold the connection slots for long.
constexpr auto REQUEST_TIMEOUT = std::chrono::seconds(10);
// The socket takes no commands: what a client sends is read and dropped, and a frame
// larger than this closes the connection.
constexpr std::size_t CLIENT_FRAME_LIMIT = 4096;
// A client that answers no ping for this long (a page that stopped reading, a peer
// that is gone) is dropped, so stalled clients cannot keep the connection places.
constexpr auto STALLED_CLIENT_TIMEOUT = std::chrono::seconds(20);
// After a failed accept (out of descriptors), the pause before the next.
constexpr auto ACCEPT_RETRY = std::chrono::milliseconds(50);

class SocketSession;

// What the server's thread shares with its sessions. Touched on that thread only.
struct Hub {
  OverlayAccess access;
  std::size_t max_connections = 0;
  std::size_t connections = 0;
  std::vector<std::weak_ptr<SocketSession>> clients;
  Message latest;  // the newest message, for a client that connects while it is fresh
  std::chrono::steady_clock::time_point latest_at;  // when its state was published
  std::chrono::steady_clock::duration stale_after{};
  Message lap_list;  // the session's laps, the first message a client gets (with gates)
  // Called when a client has upgraded; true when it sent every client (the new one
  // too) a fresh message, so that the new one needs no copy of `latest`.
  std::function<bool()> client_joined;
  // Called before: brings lap_list up to date with the receive thread's laps.
  std::function<void()> take_laps;
};

// Holds one of the hub's connection places for as long as it lives.
class ConnectionPlace {
 public:
  explicit ConnectionPlace(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) { ++hub_->connections; }
  ConnectionPlace(ConnectionPlace&& other) noexcept = default;
  ConnectionPlace& operator=(ConnectionPlace&&) = delete;
  ~ConnectionPlace() {
    if (hub_) --hub_->connections;
  }
  Hub& hub() const { return *hub_; }

 private:
  std::shared_ptr<Hub> hub_;
};

// One WebSocket client. It holds at most one message waiting behind the one being
// written: a newer message replaces the waiting one, so a slow client skips to the
// newest state and a client that never reads costs one message of memory.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
 public:
  SocketSession(beast::tcp_stream&& stream, ConnectionPlace&& place)
      : ws_(std::move(stream)), place_(std::move(place)) {}

  void run(const http::request<http::string_body>& request) {
    beast::get_lowest_layer(ws_).expires_never();
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = STALLED_CLIENT_TIMEOUT;
    timeouts.keep_alive_pings = true;  // a ping at half the time; the pong keeps it open
    ws_.set_option(timeouts);
    ws_.read_message_max(CLIENT_FRAME_LIMIT);
    ws_.text(true);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      Hub& hub = self->place_.hub();
      hub.clients.push_back(self);
      self->read();
      if (hub.take_laps) hub.take_laps();
      self->offer(hub.lap_list);
      // A page opened while no flight runs gets no old state to show: it stays clear
      // until data comes.
      const bool joined = hub.client_joined && hub.client_joined();
      if (!joined && std::chrono::steady_clock::now() - hub.latest_at < hub.stale_after) {
        self->offer(hub.latest);
      }
    });
  }

  // The lap list is offered first on a new connection, so it is written before any
  // state takes the waiting place.
  void offer(const Message& message) {
    if (!open_ || !message) return;
    waiting_ = message;
    if (!writing_) write_next();
  }

 private:
  void write_next() {
    writing_ = std::move(waiting_);
    waiting_.reset();
    ws_.async_write(net::buffer(*writing_),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->writing_.reset();
                      if (ec) {
                        self->open_ = false;
                        return;
                      }
                      if (self->waiting_) self->write_next();
                    });
  }

  // Reading answers pings and the closing handshake; the data is dropped.
  void read() {
    ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->open_ = false;
        return;
      }
      self->incoming_.consume(self->incoming_.size());
      self->read();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  ConnectionPlace place_;
  beast::flat_buffer incoming_;
  Message writing_;
  Message waiting_;
  bool open_ = false;
};

// One HTTP connection: a single request, answered with a page, a refusal, or the
// upgrade to a SocketSession.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, ConnectionPlace&& place)
      : stream_(std::move(socket)), place_(std::move(place)) {}

  void run() {
    limit_parser(parser_);
    stream_.expires_after(REQUEST_TIMEOUT);
    http::async_read(
        stream_, buffer_, parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_request(ec); });
  }

 private:
  void on_request(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == net::error::operation_aborted || ec == net::error::connection_reset ||
        ec == net::error::eof) {
      return close();
    }
    if (ec == http::error::header_limit) {
      return answer(http::status::request_header_fields_too_large, "text/plain",
                    "request header too large\n");
    }
    if (ec) return answer(http::status::bad_request, "text/plain", "bad request\n");

    beast::error_code local_ec;
    const auto local = stream_.socket().local_endpoint(local_ec);
    const std::string local_address = local_ec ? std::string() : local.address().to_string();
    const RequestFacts facts = request_facts(parser_.get(), local_address);
    const Verdict verdict = check_request(facts, place_.hub().access);
    switch (verdict.answer) {
      case Answer::Socket: {
        auto session = std::make_shared<SocketSession>(std::move(stream_), std::move(place_));
        session->run(parser_.release());
        return;
      }
      case Answer::Page:
        return answer(http::status::ok, "text/html; charset=utf-8", overlay_page_html());
      case Answer::Forbidden:
        return answer(http::status::forbidden, "text/plain", "forbidden\n");
      case Answer::NotFound:
        return answer(http::status::not_found, "text/plain", "not found\n");
      case Answer::BadMethod:
        return answer(http::status::method_not_allowed, "text/plain", "only GET\n");
      case Answer::NeedUpgrade:
        return answer(http::status::upgrade_required, "text/plain", "a WebSocket only\n");
    }
  }

  // Every answer closes the connection: a page is one request, and a refused client
  // gets no second try on the same connection.
  void answer(http::status status, std::string_view type, std::string_view body) {
    response_.result(status);
    response_.version(11);
    response_.set(http::field::server, "skyvane-overlay");
    response_.set(http::field::content_type, type);
    response_.set(http::field::cache_control, "no-store");
    response_.set("X-Content-Type-Options", "nosniff");
    response_.set("X-Frame-Options", "DENY");
    response_.keep_alive(false);
    response_.body() = body;
    response_.prepare_payload();
    stream_.expires_after(REQUEST_TIMEOUT);
    http::async_write(
        stream_, response_,
        [self = shared_from_this()](beast::error_code, std::size_t) { self->close(); });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  ConnectionPlace place_;
  beast::flat_buffer buffer_;
  BeastRequestParser parser_;
  http::response<http::string_body> response_;
};

// Opens, binds and listens; on failure leaves the acceptor closed and says why.
bool listen_on(tcp::acceptor& acceptor, const tcp::endpoint& endpoint,
               beast::error_code* why = nullptr) {
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec && endpoint.address().is_v6()) acceptor.set_option(net::ip::v6_only(true), ec);
#ifndef _WIN32
  // Lets a restarted program take its port back while the connections it closed are
  // in TIME_WAIT. Windows binds such a port anyway, and there this option would let a
  // second program take a port in use.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    beast::error_code ignored;
    acceptor.close(ignored);
    if (why) *why = ec;
    return false;
  }
  return true;
}

}  // namespace

struct OverlayServer::Impl {
  explicit Impl(OverlayOptions o) : options(std::move(o)), feed(options.gates) {
    hub->client_joined = [this] { return resume(); };
    hub->take_laps = [this] { take_laps(); };
    hub->stale_after = options.stale_after;
    if (options.gates)
      hub->lap_list = std::make_shared<const std::string>(overlay_lap_list_message({}));
  }

  // Server thread. Looks at the hand-off and sends the newest state when the pace
  // allows, else arms the timer to look again then. After a message the timer is armed
  // for the next one at once, so that updates coming faster than the pace cost the
  // receive thread no wake-up and this thread one look a message; a message is made
  // only when it goes out. With no client the server parks: neither the receive thread
  // nor a timer wakes it until a client joins. True when a message went out.
  bool look() {
    if (timer_armed || parked) return false;  // the timer or the next client will look
    std::erase_if(hub->clients, [](const std::weak_ptr<SocketSession>& c) { return c.expired(); });
    if (hub->clients.empty()) {
      // idle stays false, so publish() posts nothing; the slot keeps the newest state.
      idle.store(false, std::memory_order_relaxed);
      parked = true;
      return false;
    }
    idle.store(true, std::memory_order_seq_cst);
    // Pairs with the fence in publish(): either this take sees the update, or the
    // receive thread sees idle set and posts a wake-up.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    take_laps();
    if (auto taken = slot.take()) {
      newest = *taken;
      fresh = true;
    }
    if (!fresh) return false;
    const auto now = SendPace::Clock::now();
    if (now - newest.at >= hub->stale_after) {
      fresh = false;  // a state kept while no client was there: nothing live to show
      return false;
    }
    const auto due = pace.next_send(now);
    if (due <= now) {
      hub->latest = std::make_shared<const std::string>(overlay_message(newest.values));
      hub->latest_at = newest.at;
      send_to_all(hub->latest);
      pace.sent(now);
      fresh = false;
      look_again_at(pace.next_send(now));
      return true;
    }
    look_again_at(due);
    return false;
  }

  void take_laps() {
    if (auto taken = laps_slot.take()) {
      hub->lap_list = std::make_shared<const std::string>(overlay_lap_list_message(*taken));
    }
  }

  // A client joined: a parked server takes up the newest state again.
  bool resume() {
    if (!parked) return false;
    parked = false;
    return look();
  }

  // No wake-up is needed until the timer looks.
  void look_again_at(SendPace::Clock::time_point at) {
    idle.store(false, std::memory_order_relaxed);
    timer_armed = true;
    timer.expires_at(at);
    timer.async_wait([this](beast::error_code ec) {
      timer_armed = false;
      if (!ec) look();
    });
  }

  void send_to_all(const Message& message) {
    const auto& clients = hub->clients;
    for (const auto& client : clients) {
      if (auto session = client.lock()) session->offer(message);
    }
    sent.fetch_add(clients.size(), std::memory_order_relaxed);
  }

  void accept(tcp::acceptor& from) {
    from.async_accept([this, &from](beast::error_code ec, tcp::socket socket) {
      if (ec == net::error::operation_aborted) return;
      if (ec) {
        accept_pause.expires_after(ACCEPT_RETRY);
        accept_pause.async_wait([this, &from](beast::error_code e) {
          if (!e) accept(from);
        });
        return;
      }
      if (hub->connections >= hub->max_connections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        // Each message goes out as it is written: Nagle's wait for an ACK would hold
        // the message after each keep-alive ping until the client's delayed ACK.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), ConnectionPlace(hub))->run();
      }
      accept(from);
    });
  }

  OverlayOptions options;
  std::string token;
  std::uint16_t port = 0;
  std::atomic<std::uint64_t> sent{0};
  std::atomic<bool> idle{true};  // true: the server's thread waits for a wake-up
  StateSlot slot;
  LapsSlot laps_slot;
  // Receive thread only, in publish().
  OverlayFeed feed;
  PublishedState state;
  std::shared_ptr<Hub> hub = std::make_shared<Hub>();
  // Server thread only.
  SendPace pace;
  PublishedState newest;  // the newest state taken from the slot
  bool fresh = false;     // newest has not gone out yet
  bool timer_armed = false;
  bool parked = false;  // no client: nothing looks at the hand-off until one joins
  // The io_context before the objects that use it, so that they go first.
  net::io_context io{1};
  tcp::acceptor acceptor{io};
  tcp::acceptor acceptor6{io};  // [::1], where the system has IPv6
  net::steady_timer timer{io};
  net::steady_timer accept_pause{io};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread thread;
  bool started = false;
};

OverlayServer::OverlayServer(OverlayOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

OverlayServer::~OverlayServer() { stop(); }

std::optional<OverlayError> OverlayServer::start() {
  Impl& s = *impl_;
  if (s.started) return OverlayError{"the overlay server was started already"};
  s.started = true;
  const auto address = s.options.lan ? net::ip::address(net::ip::address_v4::any())
                                     : net::ip::address(net::ip::address_v4::loopback());
  const tcp::endpoint endpoint(address, s.options.port);
  beast::error_code ec;
  if (!listen_on(s.acceptor, endpoint, &ec)) {
    return OverlayError{"cannot serve the overlay on " + address.to_string() + ':' +
                        std::to_string(s.options.port) + ": " + system_text_of(ec)};
  }
  s.port = s.acceptor.local_endpoint(ec).port();
  const bool v6 = listen_on(s.acceptor6, tcp::endpoint(net::ip::address_v6::loopback(), s.port));
  if (s.options.lan) s.token = s.options.token.empty() ? random_overlay_token() : s.options.token;
  s.hub->access = {s.port, s.options.lan, s.token, v6};
  s.hub->max_connections = s.options.max_connections;
  s.work.emplace(s.io.get_executor());
  s.accept(s.acceptor);
  if (v6) s.accept(s.acceptor6);
  try {
    s.thread = std::thread([&s] {
      name_this_thread(THREAD_NAME);
      s.io.run();
    });
  } catch (const std::system_error& e) {
    s.work.reset();
    s.acceptor.close(ec);
    return OverlayError{"cannot start the overlay's thread: " + error_text(e.code())};
  }
  return std::nullopt;
}

void OverlayServer::stop() {
  Impl& s = *impl_;
  if (!s.thread.joinable()) return;
  s.io.stop();
  s.thread.join();
  // The sessions go with the handlers the io_context still holds, closing their sockets.
}

void OverlayServer::publish(const TelemetryUpdate& update) noexcept {
  Impl& s = *impl_;
  s.state.values = s.feed.add(update);
  s.state.at = std::chrono::steady_clock::now();
  if (s.feed.lap_finished()) s.laps_slot.put(s.feed.laps());
  s.slot.put(s.state);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (s.idle.exchange(false, std::memory_order_seq_cst)) {
    try {
      net::post(s.io, [&s] { s.look(); });
    } catch (...) {
      // Out of memory for the wake-up: the next update tries again.
      s.idle.store(true);
    }
  }
}

std::uint16_t OverlayServer::port() const { return impl_->port; }

const std::string& OverlayServer::token() const { return impl_->token; }

std::string OverlayServer::url() const {
  std::string url = "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
  if (!impl_->token.empty()) url += "?token=" + impl_->token;
  return url;
}

std::uint64_t OverlayServer::messages_sent() const { return impl_->sent.load(); }

}  // namespace skyvane
