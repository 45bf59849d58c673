// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flood of datagrams to the listener under test: a thread of its own sends as fast
// as the loopback socket takes them until the flood is stopped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "telemetry/packet.h"
#include "tests/support/udp_sender.h"

namespace skyvane::test {

class Flood {
 public:
  // Datagram number k (0, 1, 2, ...). Called on the flood's thread right before that
  // datagram is sent, so whatever it publishes holds for every datagram sent after.
  using Datagram = std::function<TelemetrySample(std::uint64_t k)>;

  // Starts sending to 127.0.0.1:`port` at once. With `pause_every` above zero the
  // thread rests a millisecond after every so many datagrams, so that the receive
  // queue never overflows on a busy machine.
  Flood(std::uint16_t port, Datagram datagram, std::uint64_t pause_every = 0)
      : datagram_(std::move(datagram)),
        pause_every_(pause_every),
        thread_([this, port] { run(port); }) {}
  ~Flood() { stop(); }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  // Ends the flood once the datagram on its way is sent; returns how many were sent.
  std::uint64_t stop() {
    stop_.store(true);
    if (thread_.joinable()) {
      thread_.join();
    }
    return sent_.load();
  }

  // How many have been sent so far.
  std::uint64_t sent() const { return sent_.load(); }

 private:
  void run(std::uint16_t port) {
    UdpSender sender(port);
    for (std::uint64_t k = 0; !stop_.load(); ++k) {
      sender.send(datagram_(k));
      sent_.store(k + 1);
      if (pause_every_ > 0 && k % pause_every_ == pause_every_ - 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }

  Datagram datagram_;
  std::uint64_t pause_every_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> sent_{0};
  std::thread thread_;  // last: it starts once everything it uses is there
};

// Datagrams whose times go up by `step` from `step` on (sample_at).
inline Flood::Datagram times_every(double step) {
  return [step](std::uint64_t k) { return sample_at(static_cast<double>(k + 1) * step); };
}

}  // namespace skyvane::test
