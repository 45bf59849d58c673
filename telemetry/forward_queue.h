// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bounded hand-off of received datagrams from the receive thread to the thread that
// passes them on.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "telemetry/flight_tracker.h"

namespace skyvane {

// One datagram as it came, with its update when it was telemetry.
struct ForwardItem {
  std::vector<std::byte> bytes;  // its capacity is kept: no allocation once it is large enough
  bool has_update = false;
  TelemetryUpdate update{};
};

// Threading: one producer (the receive thread) calls push(), one consumer (the
// forwarding thread) calls size(), at(), pop() and wait(); neither ever waits for the other:
// a full queue refuses the push, and the producer wakes a consumer only when it sleeps.
// The other side of a slot is published by the release store of the index that hands it
// over (head_ after a push, tail_ after a pop). The padding is meant: see the indices.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
class ForwardQueue {
 public:
  // The datagrams it holds: about a second of the game's rate many times over, and as
  // many as a full 4 MiB receive queue, so that a forwarding thread held up briefly
  // loses nothing.
  static constexpr std::size_t CAPACITY = 8192;
  static constexpr std::size_t INLINE_BYTES = 512;

  ForwardQueue() : slots_(CAPACITY) {
    for (ForwardItem& slot : slots_) slot.bytes.reserve(INLINE_BYTES);
  }

  // False, and nothing queued, when the queue is full.
  bool push(std::span<const std::byte> datagram, const TelemetryUpdate* update) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    // The consumer's index is read only when the queue looks full from what was read
    // last: reading it every time would pull its cache line over at every datagram.
    if (head - seen_tail_ >= CAPACITY) {
      seen_tail_ = tail_.load(std::memory_order_acquire);
      if (head - seen_tail_ >= CAPACITY) return false;
    }
    ForwardItem& slot = slots_[head % CAPACITY];
    slot.bytes.assign(datagram.begin(), datagram.end());
    slot.has_update = update != nullptr;
    if (update) slot.update = *update;
    // Sequentially consistent with wait()'s test: either the consumer sees this item, or
    // this sees the consumer asleep and wakes it.
    head_.store(head + 1, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst)) {
      sleeping_.store(false, std::memory_order_seq_cst);
      sleeping_.notify_one();
    }
    return true;
  }

  // How many items are queued; the consumer may read that many from the oldest on.
  std::size_t size() const {
    return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                    tail_.load(std::memory_order_relaxed));
  }
  // The k-th oldest item, k below size().
  const ForwardItem& at(std::size_t k) const {
    return slots_[(tail_.load(std::memory_order_relaxed) + k) % CAPACITY];
  }
  // Hands the `n` oldest items back to the producer.
  void pop(std::size_t n) {
    tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release);
  }

  // Sleeps until an item is pushed or wake() is called.
  void wait() {
    sleeping_.store(true, std::memory_order_seq_cst);
    if (tail_.load(std::memory_order_relaxed) == head_.load(std::memory_order_seq_cst)) {
      sleeping_.wait(true, std::memory_order_seq_cst);
    }
    sleeping_.store(false, std::memory_order_seq_cst);
  }
  // From any thread: ends a wait().
  void wake() {
    sleeping_.store(false, std::memory_order_seq_cst);
    sleeping_.notify_one();
  }

 private:
  // Each index on a cache line of its own, so that the two threads do not take the same
  // line from each other at every item.
  std::vector<ForwardItem> slots_;
  alignas(64) std::atomic<std::uint64_t> head_{0};  // written by the producer
  std::uint64_t seen_tail_ = 0;                     // the producer's copy of tail_
  alignas(64) std::atomic<std::uint64_t> tail_{0};  // written by the consumer
  alignas(64) std::atomic<bool> sleeping_{false};
};

}  // namespace skyvane
