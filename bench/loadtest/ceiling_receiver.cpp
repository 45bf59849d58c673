// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/ceiling_receiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <variant>

#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "telemetry/packet.h"

namespace skyvane::loadtest {

namespace {

// Receives telemetry datagrams on a loopback UDP socket and writes a CSV row for each one that
// parses, on a background thread. start() opens the file and the socket before that thread exists,
// and stop() joins it before closing them, so the loop can use both descriptors without a lock.
// The stop flag and the row count are atomics because other threads touch them while the loop
// runs.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::generic_category().message(errno));
}

// Loops because write may take only part of the text: of 100 bytes with 60 taken, the next pass
// offers the other 40. False can leave part of the text in the file.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::uint16_t CeilingReceiver::start(const std::string& csv_path) {
  // Assigning to a joinable std::thread terminates the process, so an earlier run must end before
  // thread_ is replaced.
  stop();
  file_ = open(csv_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file_ < 0) {
    fail("ceiling: cannot create " + csv_path);
  }
  if (!write_all(file_, make_csv_header())) {
    fail("ceiling: cannot write the header");
  }
  sock_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sock_ < 0) {
    fail("ceiling: socket");
  }
  if (receive_queue_bytes_ > 0) {
    setsockopt(sock_, SOL_SOCKET, SO_RCVBUF, &receive_queue_bytes_, sizeof receive_queue_bytes_);
  }
  socklen_t size = sizeof granted_queue_bytes_;
  getsockopt(sock_, SOL_SOCKET, SO_RCVBUF, &granted_queue_bytes_, &size);
  // Linux reports twice what was granted (its bookkeeping counts too); asio, and so
  // the listener's figure, halves it again. Compare like with like.
  granted_queue_bytes_ /= 2;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // sin_port is still 0, so the system picks a free port; getsockname then puts it into address
  // for the return value.
  if (bind(sock_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    fail("ceiling: bind");
  }
  // Reset before the thread starts: a flag left true by an earlier stop() would end the loop at
  // its first datagram.
  stopping_.store(false);
  accepted_.store(0);
  thread_ = std::thread([this] { receive_loop(); });
  return ntohs(address.sin_port);
}

void CeilingReceiver::stop() {
  if (thread_.joinable()) {
    stopping_.store(true);
    // Ends the blocking receive at once: it returns 0.
    shutdown(sock_, SHUT_RD);
    thread_.join();
  }
  // Runs even without a thread, so it also cleans up after a start() that threw; the -1 makes a
  // repeated stop() harmless.
  for (int* fd : {&sock_, &file_}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
}

void CeilingReceiver::receive_loop() {
  pthread_setname_np(pthread_self(), "ceiling-recv");
  std::array<std::byte, 512> buffer{};
  // Local to the loop, so each start() begins with a fresh tracker.
  FlightTracker tracker;
  CsvRowBuffer row;
  while (true) {
    const ssize_t length = recv(sock_, buffer.data(), buffer.size(), 0);
    // Tested before length, or the 0 that shutdown causes would go on to the parser as an empty
    // datagram.
    if (stopping_.load(std::memory_order_relaxed)) {
      break;
    }
    if (length < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    const auto parsed =
        parse_packet(std::span<const std::byte>(buffer.data(), static_cast<std::size_t>(length)));
    const auto* sample = std::get_if<TelemetrySample>(&parsed);
    if (sample == nullptr) {
      continue;
    }
    const TelemetryUpdate update = tracker.track(*sample);
    (void)write_all(file_, make_csv_row(update, system_wall_clock(), row));
    accepted_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace skyvane::loadtest
