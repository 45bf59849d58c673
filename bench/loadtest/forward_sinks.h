// SPDX-License-Identifier: GPL-3.0-or-later
// The pilot's other programs under load: two that take the datagrams as they came (a
// motion seat, SimHub) and one that takes JSON (a plotter), each a socket on 127.0.0.1
// with a thread that reads it as fast as it can.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "telemetry/forwarder.h"

namespace skyvane::loadtest {

// Threading: the constructor and destructor on the tool's main thread; each sink's
// thread reads its socket alone; received() from any thread.
class ForwardSinks {
 public:
  ForwardSinks();
  ~ForwardSinks();
  ForwardSinks(const ForwardSinks&) = delete;
  ForwardSinks& operator=(const ForwardSinks&) = delete;

  // The listener's forwarder, sending to the three sinks.
  Forwarder* forwarder() const { return forwarder_.get(); }
  // Datagrams read by all sinks so far.
  std::uint64_t received() const;

 private:
  struct Sink;
  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<Sink>> sinks_;
  std::unique_ptr<Forwarder> forwarder_;
};

}  // namespace skyvane::loadtest
