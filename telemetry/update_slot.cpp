// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/update_slot.h"

namespace skyvane {

void UpdateSlot::put(const TelemetryUpdate& update) noexcept {
  buffers_[back_] = update;
  // Publish the filled buffer and take back whichever one was in the middle.
  back_ = middle_.exchange(static_cast<std::uint8_t>(back_ | FRESH), std::memory_order_acq_rel) &
          static_cast<std::uint8_t>(3);
}

std::optional<TelemetryUpdate> UpdateSlot::take() noexcept {
  if ((middle_.load(std::memory_order_acquire) & FRESH) == 0) {
    return std::nullopt;
  }
  front_ = middle_.exchange(front_, std::memory_order_acq_rel) & static_cast<std::uint8_t>(3);
  return buffers_[front_];
}

}  // namespace skyvane
