// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/datagram_sender.h"

#include "platform/error_text.h"

namespace skyvane::sim {

// The socket is built on `io_`, so `io_` must stay declared before it in the class. It starts
// closed; open() opens it before handing the object out.
DatagramSender::DatagramSender(asio::ip::udp::endpoint target)
    : socket_(io_), target_(std::move(target)) {}

std::variant<std::unique_ptr<DatagramSender>, std::string> DatagramSender::open(
    const std::string& host, std::uint16_t port) {
  // This context serves only the lookup, which blocks until done. The endpoint is copied into the
  // sender, which has a context of its own.
  asio::io_context io;
  asio::ip::udp::resolver resolver(io);
  asio::error_code ec;
  // Asking for IPv4 results only keeps the target in the same family as the socket opened below.
  const auto found = resolver.resolve(asio::ip::udp::v4(), host, std::to_string(port), ec);
  if (ec || found.empty()) {
    return "cannot resolve \"" + host +
           "\" to an IPv4 address: " + (ec ? error_text(ec) : std::string("no address"));
  }
  // The first address only: datagrams go to one place.
  std::unique_ptr<DatagramSender> sender(new DatagramSender(found.begin()->endpoint()));
  sender->socket_.open(asio::ip::udp::v4(), ec);
  if (ec) {
    return "cannot open a UDP socket: " + error_text(ec);
  }
  return sender;
}

std::optional<std::string> DatagramSender::send(const TelemetrySample& sample) {
  const PacketBytes bytes = encode_packet(sample);
  asio::error_code ec;
  // The call blocks until the datagram is handed over, so the local `bytes` lives long enough.
  socket_.send_to(asio::buffer(bytes.data(), bytes.size()), target_, 0, ec);
  if (ec && ec != asio::error::connection_refused) {
    return "cannot send to " + destination() + ": " + error_text(ec);
  }
  return std::nullopt;
}

std::string DatagramSender::destination() const {
  // Shows the resolved address, even when open() was given a host name.
  return target_.address().to_string() + ":" + std::to_string(target_.port());
}

}  // namespace skyvane::sim
