// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program's socket on 127.0.0.1, as a motion seat or SimHub would hold one:
// it takes the datagrams passed on to it, whole, in the order they came.

#include <asio.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/wait.h"

namespace skyvane::test {

class UdpReceiver {
 public:
  UdpReceiver() {
    asio::error_code ignored;
    socket_.set_option(asio::socket_base::receive_buffer_size(4 * 1024 * 1024), ignored);
    socket_.non_blocking(true);
  }

  std::uint16_t port() const { return socket_.local_endpoint().port(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

  // The next datagram, waiting for it with a generous limit; none if it never came.
  std::optional<std::string> next() {
    std::optional<std::string> got;
    wait_until([&] {
      asio::error_code ec;
      const std::size_t n = socket_.receive(asio::buffer(buffer_), 0, ec);
      if (ec) return false;
      got = std::string(reinterpret_cast<const char*>(buffer_.data()), n);
      return true;
    });
    return got;
  }

  // Whether a datagram is waiting now (an empty one too), without taking it.
  bool has_more() {
    asio::error_code ec;
    socket_.receive(asio::buffer(buffer_), asio::socket_base::message_peek, ec);
    return !ec;
  }

 private:
  asio::io_context io_;
  asio::ip::udp::socket socket_{io_,
                                asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)};
  std::vector<std::byte> buffer_ = std::vector<std::byte>(65536);
};

}  // namespace skyvane::test
