// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ceiling: the least a receiver must do per datagram, with nothing else around it.

#include <atomic>
#include <thread>

#include "bench/loadtest/receiver.h"

namespace skyvane::loadtest {

// A blocking receive on a plain socket, the length check, parse_packet, flight
// tracking, the row from the column table with the tool's own number texts (not the
// program's) and one write(2) per datagram: the same rows as Skyvane's, written the
// same way, without the listener's and the recorder's machinery.
// `receive_queue_bytes` > 0 asks for that SO_RCVBUF, as a fair match for a listener
// that enlarges its own.
class CeilingReceiver final : public Receiver {
 public:
  explicit CeilingReceiver(int receive_queue_bytes = 0)
      : receive_queue_bytes_(receive_queue_bytes) {}
  ~CeilingReceiver() override { stop(); }

  std::string_view name() const override { return "ceiling"; }
  std::string_view thread_name() const override { return "ceiling-recv"; }
  std::uint16_t start(const std::string& csv_path) override;
  void stop() override;
  std::uint64_t accepted() const override { return accepted_.load(std::memory_order_relaxed); }

  // The receive queue the system granted (getsockopt SO_RCVBUF) for the last start.
  int granted_queue_bytes() const { return granted_queue_bytes_; }

 private:
  void receive_loop();

  int receive_queue_bytes_;
  int granted_queue_bytes_ = 0;
  int sock_ = -1;
  int file_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> accepted_{0};
  std::thread thread_;
};

}  // namespace skyvane::loadtest
