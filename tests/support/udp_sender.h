// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends datagrams to the listener under test over real loopback sockets.

#include <asio.hpp>
#include <cstdint>
#include <span>
#include <vector>

#include "telemetry/packet.h"

namespace skyvane::test {

class UdpSender {
 public:
  explicit UdpSender(std::uint16_t port)
      : socket_(io_, asio::ip::udp::v4()), target_(asio::ip::make_address_v4("127.0.0.1"), port) {}

  void send(std::span<const std::byte> bytes) {
    asio::error_code ec;
    socket_.send_to(asio::buffer(bytes.data(), bytes.size()), target_, 0, ec);
  }
  void send(const TelemetrySample& sample) {
    const auto bytes = encode_packet(sample);
    send(bytes);
  }
  void send_length(std::size_t length, std::byte fill = std::byte{0}) {
    std::vector<std::byte> bytes(length, fill);
    send(bytes);
  }

 private:
  asio::io_context io_;
  asio::ip::udp::socket socket_;
  asio::ip::udp::endpoint target_;
};

// A loopback port no socket holds right now.
inline std::uint16_t free_port() {
  asio::io_context io;
  asio::ip::udp::socket s(io, asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  return s.local_endpoint().port();
}

// A sample whose fields are easy to recognise: time t, position (t, 2t, 3t).
inline TelemetrySample sample_at(double t) {
  TelemetrySample s;
  s.time = t;
  s.position = {t, 2 * t, 3 * t};
  s.attitude = {0, 0, 0, 1};
  s.n_motors = 4;
  return s;
}

}  // namespace skyvane::test
