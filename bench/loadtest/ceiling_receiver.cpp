// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/ceiling_receiver.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <span>
#include <string_view>
#include <variant>

#include "bench/loadtest/plain_number.h"
#include "bench/loadtest/plain_socket.h"
#include "recording/csv_format.h"
#include "telemetry/flight_tracker.h"
#include "telemetry/packet.h"

namespace skyvane::loadtest {

namespace {

// The row make_csv_row writes, cell for cell from the same column table, but with the
// tool's own number texts.
std::string_view plain_row(const TelemetryUpdate& update, WallTime row_time, CsvRowBuffer& out) {
  // next is the write position; each cell leaves a comma behind it, and the last of these becomes
  // the line end below.
  char* next = out.data();
  // One group's values at a time. The loop below reads one entry per header, so a column group can
  // have at most four headers.
  std::array<double, 4> values{};
  for (const auto& group : LOG_COLUMNS) {
    // A group without a values function is the row's wall time: whole milliseconds since the
    // epoch, taken from row_time and not from the update.
    if (group.values == nullptr) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(row_time.time_since_epoch());
      next = std::to_chars(next, out.data() + out.size(), ms.count()).ptr;
      *next++ = ',';
      continue;
    }
    group.values(update, values.data());
    for (std::size_t i = 0; i < group.headers.size(); ++i) {
      next = plain_fixed(next, values[i], group.decimals);
      *next++ = ',';
    }
  }
  // The comma after the last cell turns into the newline, so "1500,0.25," ends as "1500,0.25" and
  // a line end, at the same length. The view returned points into out and holds only until the
  // next row is built there.
  next[-1] = '\n';
  return {out.data(), static_cast<std::size_t>(next - out.data())};
}

}  // namespace

std::uint16_t CeilingReceiver::start(const std::string& csv_path) {
  // A second start must end the first run: assigning to a std::thread that is still joinable
  // terminates the program.
  stop();
  file_ = create_plain_csv("ceiling", csv_path);
  const PlainSocket socket = open_plain_socket("ceiling", receive_queue_bytes_);
  sock_ = socket.fd;
  granted_queue_bytes_ = socket.granted_queue_bytes;
  // Both are reset before the thread exists, so the new loop cannot see the last run's stop flag
  // or count.
  stopping_.store(false);
  accepted_.store(0);
  thread_ = std::thread([this] { receive_loop(); });
  return socket.port;
}

void CeilingReceiver::stop() {
  if (thread_.joinable()) {
    stopping_.store(true);
    // Ends the blocking receive at once: it returns 0.
    shutdown(sock_, SHUT_RD);
    thread_.join();
  }
  // Closed only after the join, because the loop uses both descriptors without a lock.
  close_plain(sock_);
  close_plain(file_);
}
void CeilingReceiver::receive_loop() {
  pthread_setname_np(pthread_self(), "ceiling-recv");
  std::array<std::byte, 512> buffer{};
  FlightTracker tracker;
  CsvRowBuffer row;
  while (true) {
    const ssize_t length = recv(sock_, buffer.data(), buffer.size(), 0);
    // Looked at before the length: the shutdown in stop() makes recv return 0, which by itself
    // looks like an empty datagram.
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
    // A datagram that does not parse leaves no row, no count and no change in the tracker.
    if (sample == nullptr) {
      continue;
    }
    const TelemetryUpdate update = tracker.track(*sample);
    (void)write_all(file_, plain_row(update, system_wall_clock(), row));
    accepted_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace skyvane::loadtest
