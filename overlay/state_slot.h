// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-slot hand-off of the overlay's newest state (the update with the laps as of
// it) from the receive thread to the server's thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "analysis/lap_timer.h"
#include "telemetry/flight_tracker.h"

namespace skyvane {

struct OverlayState {
  TelemetryUpdate update;
  std::optional<LiveLaps> laps;  // none without gates
};

// Threading: as UpdateSlot (the same wait-free triple buffer): one producer thread
// calls put(), one consumer thread calls take(); neither ever waits for the other; a
// put replaces a state not yet taken; a take never sees an older state after a newer.
class StateSlot {
 public:
  void put(const OverlayState& state) noexcept {
    buffers_[back_] = state;
    back_ = middle_.exchange(static_cast<std::uint8_t>(back_ | FRESH), std::memory_order_acq_rel) &
            static_cast<std::uint8_t>(3);
  }

  std::optional<OverlayState> take() noexcept {
    if ((middle_.load(std::memory_order_acquire) & FRESH) == 0) return std::nullopt;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & static_cast<std::uint8_t>(3);
    return buffers_[front_];
  }

 private:
  static constexpr std::uint8_t FRESH = 4;  // set on middle_ when it holds an untaken state
  std::array<OverlayState, 3> buffers_{};
  std::atomic<std::uint8_t> middle_{1};
  std::uint8_t back_ = 0;   // producer's buffer
  std::uint8_t front_ = 2;  // consumer's buffer
};

}  // namespace skyvane
