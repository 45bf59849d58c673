// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/paced_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bench/loadtest/proc_stats.h"

namespace skyvane::loadtest {

namespace {

using Clock = std::chrono::steady_clock;

// The most datagrams one sendmmsg call carries, and the size of the arrays that hold them. A paced
// sender that is 70 behind catches up in calls of 32, 32 and then the rest.
constexpr std::size_t BATCH = 32;

class SenderSocket {
 public:
  explicit SenderSocket(std::uint16_t port) : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) {
      throw std::system_error(errno, std::system_category(), "sender socket");
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting a datagram socket sends nothing; it fixes the destination, which is why send()
    // can leave msg_name empty.
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      // close() may overwrite errno, so it is saved first. The destructor does not run when the
      // constructor throws, so the descriptor has to be closed here.
      const int error = errno;
      close(fd_);
      throw std::system_error(error, std::system_category(), "sender connect");
    }
  }
  ~SenderSocket() { close(fd_); }
  SenderSocket(const SenderSocket&) = delete;
  SenderSocket& operator=(const SenderSocket&) = delete;

  // Sends the first `count` datagrams of `batch`; returns how many the system took,
  // or -1 with errno set when it took none.
  int send(std::array<PacketBytes, BATCH>& batch, std::size_t count) {
    std::array<iovec, BATCH> iov{};
    std::array<mmsghdr, BATCH> messages{};
    for (std::size_t i = 0; i < count; ++i) {
      iov[i] = {batch[i].data(), batch[i].size()};
      messages[i].msg_hdr.msg_iov = &iov[i];
      messages[i].msg_hdr.msg_iovlen = 1;
    }
    return sendmmsg(fd_, messages.data(), static_cast<unsigned>(count), 0);
  }

 private:
  int fd_;
};

// The deadline is absolute, so starting again after a signal does not lengthen the sleep. 5.25 s
// since the epoch becomes tv_sec 5 and tv_nsec 250000000.
void sleep_until(Clock::time_point when) {
  const auto since_epoch = when.time_since_epoch();
  timespec ts{};
  ts.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  ts.tv_nsec = (since_epoch - std::chrono::seconds(ts.tv_sec)).count();
  // steady_clock is CLOCK_MONOTONIC with libstdc++ and libc++ on Linux.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

bool send_one(const FlightDatagrams& flight, std::uint16_t port, std::uint32_t seq) {
  SenderSocket sock(port);
  std::array<PacketBytes, BATCH> batch;
  batch[0] = flight.datagram(seq);
  return sock.send(batch, 1) == 1;
}

SendResult send_paced(const FlightDatagrams& flight, std::uint16_t port, std::uint32_t first_seq,
                      double rate, double seconds) {
  SenderSocket sock(port);
  SendResult result;
  const std::int64_t cpu_start = this_thread_cpu_ns();
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::uint32_t seq = first_seq;
  std::uint64_t offered = 0;  // datagrams sent or skipped since the start
  std::array<PacketBytes, BATCH> batch;

  for (auto now = start; now < end && seq < FlightDatagrams::SEQ_LIMIT; now = Clock::now()) {
    // With rate 0 this value stands: full batches and no sleeping.
    std::uint64_t due = BATCH;
    if (rate > 0.0) {
      const double elapsed = std::chrono::duration<double>(now - start).count();
      // Datagram n is due n / rate seconds after the start, hence the + 1: the first is due at
      // once. At 1000/s and 2.5 ms in, three are due.
      const auto total_due = static_cast<std::uint64_t>(elapsed * rate) + 1;
      due = total_due > offered ? total_due - offered : 0;
      if (due == 0) {
        // Wakes when the next datagram is due: with 3 offered at 1000/s, 3 ms after the start. If
        // rounding makes that slightly early, the loop comes round and sleeps again.
        sleep_until(start +
                    std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(static_cast<double>(offered) / rate)));
        continue;
      }
    }
    // The loop condition keeps seq below SEQ_LIMIT, so the subtraction cannot wrap and count is at
    // least 1.
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>({due, BATCH, FlightDatagrams::SEQ_LIMIT - seq}));
    for (std::size_t i = 0; i < count; ++i) {
      batch[i] = flight.datagram(seq + static_cast<std::uint32_t>(i));
    }
    const int took = sock.send(batch, count);
    // Numbers move on only by what was taken: after 20 of 32, the next pass starts with the 21st.
    // An interrupted call moves nothing.
    if (took > 0) {
      result.sent += static_cast<std::uint64_t>(took);
      seq += static_cast<std::uint32_t>(took);
      offered += static_cast<std::uint64_t>(took);
    } else if (took < 0 && errno != EINTR) {
      // Refused (a full send queue): that datagram is skipped and counted.
      ++result.failed;
      // Moving seq leaves a gap in the numbers; moving offered keeps the pace from making up for
      // the refused datagram later.
      ++seq;
      ++offered;
    }
  }
  result.next_seq = seq;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpu_ns = this_thread_cpu_ns() - cpu_start;
  return result;
}

}  // namespace skyvane::loadtest
