// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clients of the overlay server over real loopback connections: plain HTTP requests,
// raw bytes, and a WebSocket client, all blocking, on Boost.Beast.

// Boost 1.74's Asio uses std::exchange without including <utility>.
#include <utility>
// Then the rest.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace skyvane::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

inline tcp::endpoint overlay_endpoint(std::uint16_t port) {
  return {net::ip::make_address_v4("127.0.0.1"), port};
}

inline std::string loopback_host(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

struct HttpReply {
  int status = 0;  // 0: the connection closed without an answer
  std::string content_type;
  std::string body;
};

// One request with the given Host (none when empty) and extra headers.
inline HttpReply http_get(std::uint16_t port, const std::string& target, const std::string& host,
                          const std::string& method = "GET") {
  net::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect(overlay_endpoint(port));
  http::request<http::empty_body> request;
  request.method_string(method);
  request.target(target);
  request.version(11);
  if (!host.empty()) request.set(http::field::host, host);
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  beast::error_code ec;
  http::read(stream, buffer, response, ec);
  if (ec) return {};
  return {static_cast<int>(response.result_int()), std::string(response[http::field::content_type]),
          response.body()};
}

// Sends `bytes` as they are to `to` and returns all that comes back until the server
// closes.
inline std::string raw_exchange(const tcp::endpoint& to, const std::string& bytes) {
  net::io_context io;
  tcp::socket socket(io);
  beast::error_code ec;
  socket.connect(to, ec);
  if (ec) return {};
  net::write(socket, net::buffer(bytes), ec);
  std::string reply;
  char chunk[4096];
  while (true) {
    const std::size_t n = socket.read_some(net::buffer(chunk), ec);
    reply.append(chunk, n);
    if (ec) break;
  }
  return reply;
}

inline std::string raw_exchange(std::uint16_t port, const std::string& bytes) {
  return raw_exchange(overlay_endpoint(port), bytes);
}

// The status code of a raw HTTP reply ("HTTP/1.1 403 Forbidden" gives 403), 0 for none.
inline int status_of(const std::string& reply) {
  if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return 0;
  return std::stoi(reply.substr(9, 3));
}

// The status the server answers a WebSocket upgrade with (101 when it upgrades); an
// empty `origin` sends none.
inline int upgrade_status(std::uint16_t port, const std::string& host, const std::string& origin,
                          const std::string& target = "/ws") {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                        "Sec-WebSocket-Version: 13\r\n";
  if (!origin.empty()) request += "Origin: " + origin + "\r\n";
  request += "\r\n";
  net::io_context io;
  tcp::socket socket(io);
  socket.connect(overlay_endpoint(port));
  net::write(socket, net::buffer(request));
  std::string reply;
  char chunk[1024];
  beast::error_code ec;
  // The status line is all that is needed; an upgraded connection stays open.
  while (reply.find("\r\n") == std::string::npos && !ec) {
    const std::size_t n = socket.read_some(net::buffer(chunk), ec);
    reply.append(chunk, n);
  }
  return status_of(reply);
}

class SocketClient {
 public:
  // Connects and asks for the upgrade; `origin` empty sends no Origin. open() says
  // whether the server took it (upgrade_status() says how it refused).
  SocketClient(std::uint16_t port, std::string host = {}, std::string origin = {},
               std::string target = "/ws")
      : ws_(io_) {
    if (host.empty()) host = loopback_host(port);
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(ws_).connect(overlay_endpoint(port));
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& r) {
      if (!origin.empty()) r.set(http::field::origin, origin);
    }));
    beast::error_code ec;
    ws_.handshake(response_, host, target, ec);
    if (ec) {
      return;
    }
    beast::get_lowest_layer(ws_).expires_never();
    open_ = true;
  }

  bool open() const { return open_; }

  // The next message, or none when the connection ends or `limit` passes first.
  std::optional<std::string> next(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    if (!open_) return std::nullopt;
    beast::get_lowest_layer(ws_).expires_after(limit);
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws_.read(buffer, ec);
    if (ec) {
      open_ = false;
      return std::nullopt;
    }
    return beast::buffers_to_string(buffer.data());
  }

  bool send(const std::string& text, bool binary = false) {
    beast::error_code ec;
    ws_.binary(binary);
    ws_.write(net::buffer(text), ec);
    return !ec;
  }

  // A stalled peer: shrinks its receive queue so the server's writes back up soon.
  void shrink_receive_queue() {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().set_option(net::socket_base::receive_buffer_size(1024),
                                                     ec);
  }

 private:
  net::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  websocket::response_type response_;
  bool open_ = false;
};

}  // namespace skyvane::test
