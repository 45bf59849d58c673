// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/windowload/bare_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace skyvane::windowload {
namespace {

// The calling thread's CPU nanoseconds, as /proc counts them for the window's threads.
long long own_cpu_ns() {
  // The first number in schedstat is the time spent on the CPU. The result is -1 if the file
  // cannot be opened or does not start with a number.
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (f == nullptr) return -1;
  long long ns = -1;
  if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
  std::fclose(f);
  return ns;
}

// A descriptor closed when it goes.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  // The source gives up its descriptor, so when a vector grows and moves its elements, destroying
  // the old ones closes nothing.
  Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads until the sender closes.
void read_until_closed(int fd) {
  std::vector<char> buffer(65536);
  pollfd p{fd, POLLIN, 0};
  // Ends at end of stream, on an error, or after 5 seconds with nothing to read; the bytes
  // themselves are dropped.
  while (::poll(&p, 1, 5000) > 0) {
    if (::read(fd, buffer.data(), buffer.size()) <= 0) return;
  }
}

}  // namespace

double bare_sender_share(int clients, double seconds, std::size_t frame_bytes) {
  Fd listener(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  // The port stays 0, so the system picks a free one. getsockname then writes it into the address
  // that the readers connect to.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener.fd < 0 || ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener.fd, clients) != 0 ||
      ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  std::vector<Fd> readers;
  std::vector<Fd> senders;
  for (int c = 0; c < clients; ++c) {
    // The kernel completes a loopback connect from the listen queue, before accept is called, so
    // this one thread can set up both ends in turn.
    readers.emplace_back(::socket(AF_INET, SOCK_STREAM, 0));
    if (readers.back().fd < 0 ||
        ::connect(readers.back().fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      return -1;
    }
    senders.emplace_back(::accept(listener.fd, nullptr, nullptr));
    if (senders.back().fd < 0) return -1;
  }
  std::vector<std::thread> reading;
  reading.reserve(readers.size());
  // The threads get bare descriptor numbers; `readers` keeps ownership and must outlive the joins
  // below.
  for (const Fd& reader : readers) reading.emplace_back(read_until_closed, reader.fd);

  // The frames go out from this thread, which does nothing else meanwhile.
  const std::string frame(frame_bytes, 'x');
  const long frames = static_cast<long>(seconds * 60);
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  const long long cpu0 = own_cpu_ns();
  for (long k = 0; k < frames; ++k) {
    // The wake-up time is absolute and moves by 16,666,666 ns, so time spent sending does not
    // lengthen the period. Nanoseconds must stay below one second: 990,000,000 becomes 6,666,666
    // with a second carried.
    at.tv_nsec += 1'000'000'000 / 60;
    if (at.tv_nsec >= 1'000'000'000) {
      at.tv_nsec -= 1'000'000'000;
      ++at.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    // Without MSG_NOSIGNAL, a reader that has closed its end would raise SIGPIPE and end the whole
    // process.
    for (const Fd& s : senders) ::send(s.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  }
  const long long cpu1 = own_cpu_ns();
  // This has to come before the joins: closing the senders is what makes each read return 0.
  senders.clear();  // the readers see the end
  for (auto& thread : reading) thread.join();
  // For example, 20,000,000 ns of CPU over 10 seconds is a share of 0.002.
  return cpu0 >= 0 && cpu1 >= 0 ? static_cast<double>(cpu1 - cpu0) / (seconds * 1e9) : -1;
}

}  // namespace skyvane::windowload
