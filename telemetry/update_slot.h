// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-slot hand-off of the newest update from the receive thread to the window.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "telemetry/flight_tracker.h"

namespace skyvane {

// Threading: one producer thread calls put(), one consumer thread calls take() and
// discard(); neither ever waits for the other (a wait-free triple buffer). A put
// replaces an update not yet taken; a take never sees an older update after a newer
// one. The producer may change only while no put can run (the listener joins the
// receive thread of an ended session before the next one starts).
class UpdateSlot {
 public:
  void put(const TelemetryUpdate& update) noexcept;
  std::optional<TelemetryUpdate> take() noexcept;
  void discard() noexcept { (void)take(); }

 private:
  static constexpr std::uint8_t FRESH = 4;  // set on middle_ when it holds an untaken update
  std::array<TelemetryUpdate, 3> buffers_{};
  std::atomic<std::uint8_t> middle_{1};
  std::uint8_t back_ = 0;   // producer's buffer
  std::uint8_t front_ = 2;  // consumer's buffer
};

}  // namespace skyvane
