// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/forward_sinks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <string>
#include <variant>

namespace skyvane::loadtest {

// Held through a unique_ptr, so its address stays the same while sinks_ grows; the reader thread
// keeps a plain pointer to it.
struct ForwardSinks::Sink {
  int fd = -1;
  std::uint16_t port = 0;
  std::atomic<std::uint64_t> received{0};
  std::thread reader;
};

namespace {

// Returns a descriptor the caller must close, and sets port to the one the system picked.
int bound_socket(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) throw std::runtime_error("forward sink: no socket");
  // As big a queue as the listener's, and a timeout so that the thread sees the stop.
  int queue = 4 * 1024 * 1024;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &queue, sizeof queue);
  // Seconds, then microseconds: 100,000 is a tenth of a second, the longest an idle reader goes
  // without looking at stop_.
  timeval timeout{0, 100'000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // Zeroed, so the port asked for is 0 and the system picks a free one; getsockname then reads
  // back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("forward sink: cannot bind 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

// Each socket is bound before the forwarder opens, since the targets need the port numbers.
ForwardSinks::ForwardSinks() {
  const ForwardKind kinds[] = {ForwardKind::Raw, ForwardKind::Raw, ForwardKind::Json};
  std::vector<ForwardTarget> targets;
  for (const ForwardKind kind : kinds) {
    auto sink = std::make_unique<Sink>();
    sink->fd = bound_socket(sink->port);
    targets.push_back({kind, "127.0.0.1", sink->port});
    sink->reader = std::thread([this, s = sink.get()] {
      std::array<char, 2048> buffer{};
      while (!stop_.load(std::memory_order_relaxed)) {
        // A timeout gives -1 and only leads back to the stop check; an empty datagram gives 0 and
        // counts.
        if (::recv(s->fd, buffer.data(), buffer.size(), 0) >= 0) {
          s->received.fetch_add(1, std::memory_order_relaxed);
        }
      }
    });
    sinks_.push_back(std::move(sink));
  }
  auto opened = Forwarder::open(targets);
  if (auto* error = std::get_if<std::string>(&opened)) throw std::runtime_error(*error);
  forwarder_ = std::get<std::unique_ptr<Forwarder>>(std::move(opened));
}

ForwardSinks::~ForwardSinks() {
  // Set once before the first join, so the readers run out their timeouts side by side: about 0.1
  // s for idle sinks, not 0.3 s. Each socket is closed only after its own reader has ended.
  stop_.store(true);
  for (auto& sink : sinks_) {
    if (sink->reader.joinable()) sink->reader.join();
    ::close(sink->fd);
  }
}

// A datagram that reaches all three sinks adds 3. The counters are read one after another, so
// during a run the total is not a snapshot of one moment.
std::uint64_t ForwardSinks::received() const {
  std::uint64_t total = 0;
  for (const auto& sink : sinks_) total += sink->received.load(std::memory_order_relaxed);
  return total;
}

}  // namespace skyvane::loadtest
