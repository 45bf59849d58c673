// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends telemetry datagrams to one address over UDP.

#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "telemetry/packet.h"

namespace skyvane::sim {

// One socket, one destination. Used by one thread.
class DatagramSender {
 public:
  // Resolves `host` (an IPv4 address or a host name) and opens the socket; the
  // error text when either fails. Nothing is sent yet.
  static std::variant<std::unique_ptr<DatagramSender>, std::string> open(const std::string& host,
                                                                         std::uint16_t port);

  // Sends the sample as the game's 97-byte datagram; the error text on failure.
  // Nobody listening yet is no failure: the datagram is simply lost, as the
  // game's would be.
  std::optional<std::string> send(const TelemetrySample& sample);

  // "address:port" of the destination.
  std::string destination() const;

  DatagramSender(const DatagramSender&) = delete;
  DatagramSender& operator=(const DatagramSender&) = delete;

 private:
  explicit DatagramSender(asio::ip::udp::endpoint target);

  asio::io_context io_;
  asio::ip::udp::socket socket_;
  asio::ip::udp::endpoint target_;
};

}  // namespace skyvane::sim
