// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-slot hand-off of the newest value from one thread to another: the window's
// telemetry_queue and the overlay's state both pass through one.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace skyvane {

// Threading: one producer thread calls put(), one consumer thread calls take() and
// discard(); neither ever waits for the other (a wait-free triple buffer). A put
// replaces a value not yet taken; a take never sees an older value after a newer one.
// Another thread takes over a side only after the last call on it has finished and was
// joined (the listener joins an ended session's receive thread before the next starts).
template <typename T>
class LatestSlot {
  // Neither side may fail: the receive thread has nobody to tell.
  static_assert(std::is_nothrow_copy_assignable_v<T> && std::is_nothrow_copy_constructible_v<T>);

 public:
  void put(const T& value) noexcept {
    buffers_[back_] = value;
    // Publish the filled buffer and take back whichever one was in the middle.
    back_ = middle_.exchange(static_cast<std::uint8_t>(back_ | FRESH), std::memory_order_acq_rel) &
            INDEX;
  }

  std::optional<T> take() noexcept {
    if ((middle_.load(std::memory_order_acquire) & FRESH) == 0) return std::nullopt;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & INDEX;
    return buffers_[front_];
  }

  void discard() noexcept { (void)take(); }

 private:
  static constexpr std::uint8_t FRESH = 4;  // set on middle_ when it holds an untaken value
  static constexpr std::uint8_t INDEX = 3;
  std::array<T, 3> buffers_{};
  std::atomic<std::uint8_t> middle_{1};
  std::uint8_t back_ = 0;   // producer's buffer
  std::uint8_t front_ = 2;  // consumer's buffer
};

}  // namespace skyvane
