// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skyvane's own receiving side, without the window: the listener and the recorder at
// "Max (Unlimited)", wired together as the window wires them.

#include <atomic>

#include "bench/loadtest/receiver.h"
#include "recording/csv_recorder.h"
#include "telemetry/forwarder.h"
#include "telemetry/udp_listener.h"

namespace skyvane::loadtest {

class SkyvaneReceiver final : public Receiver {
 public:
  // With a forwarder, every datagram is also passed on, as --forward does.
  explicit SkyvaneReceiver(Forwarder* forwarder = nullptr);
  ~SkyvaneReceiver() override { stop(); }

  std::string_view name() const override { return forwarder_ ? "Skyvane forwarding" : "Skyvane"; }
  std::string_view thread_name() const override { return UdpListener::RECEIVE_THREAD_NAME; }
  std::uint16_t start(const std::string& csv_path) override;
  void stop() override;
  std::uint64_t accepted() const override { return accepted_.load(std::memory_order_relaxed); }

  // The receive queue the listener's socket got for the last start.
  int granted_queue_bytes() const { return granted_queue_bytes_; }

 private:
  // Declared before the listener, whose receive thread writes into it.
  CsvRecorder recorder_;
  std::atomic<std::uint64_t> accepted_{0};
  int granted_queue_bytes_ = 0;
  Forwarder* forwarder_;
  UdpListener listener_;
};

}  // namespace skyvane::loadtest
