// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reference recorder: what a bare C recorder of the same file does, written in the
// tool and sharing no code with the program's receive path, to hold the program's
// recording cost against.

#include <atomic>
#include <thread>

#include "bench/loadtest/receiver.h"

namespace skyvane::loadtest {

// One loop on one thread: a blocking recv, the length check, the floats copied out of
// the datagram, the start point and the two magnitudes computed inline, the row formed
// with the tool's own number texts and one write(2). Its rows must equal the program's
// byte for byte; the row check of every trial holds it to that. `receive_queue_bytes`
// > 0 asks for that SO_RCVBUF, as the ceiling does. Started and stopped from one thread.
class ReferenceRecorder final : public Receiver {
 public:
  explicit ReferenceRecorder(int receive_queue_bytes = 0)
      : receive_queue_bytes_(receive_queue_bytes) {}
  ~ReferenceRecorder() override { stop(); }

  std::string_view name() const override { return "reference"; }
  std::string_view thread_name() const override { return "reference-recv"; }
  std::uint16_t start(const std::string& csv_path) override;
  void stop() override;
  std::uint64_t accepted() const override { return accepted_.load(std::memory_order_relaxed); }

 private:
  void receive_loop();

  int receive_queue_bytes_;
  int sock_ = -1;
  int file_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> accepted_{0};
  std::thread thread_;
};

}  // namespace skyvane::loadtest
