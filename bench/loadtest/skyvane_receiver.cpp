// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/skyvane_receiver.h"

#include <stdexcept>

namespace skyvane::loadtest {

// Joins the recorder and the UDP listener into one receiver. The listener's callback hands the
// update to the recorder before it raises the count, so a counted datagram has already had its
// turn there. Starting opens the file and resets the count before listening begins, so the first
// datagram finds both ready.
SkyvaneReceiver::SkyvaneReceiver(Forwarder* forwarder)
    : forwarder_(forwarder), listener_([this](const TelemetryUpdate& update) {
        // What the window's sink does on the receive thread.
        if (recorder_.is_logging.load()) {
          recorder_.log_to_csv_handler(update);
        }
        accepted_.fetch_add(1, std::memory_order_relaxed);
      }) {}

std::uint16_t SkyvaneReceiver::start(const std::string& csv_path) {
  stop();
  recorder_.set_rate(RATE_UNLIMITED);
  if (const auto error = recorder_.start_logging(csv_path)) {
    throw std::runtime_error("Skyvane: " + error->message);
  }
  accepted_.store(0);
  listener_.set_forwarder(forwarder_);
  if (const auto error = listener_.start_listening("127.0.0.1", "0")) {
    // Logging has already begun here, so it is ended before the throw.
    recorder_.stop_logging();
    throw std::runtime_error("Skyvane: " + error->message);
  }
  granted_queue_bytes_ = listener_.receive_queue_bytes();
  return listener_.bound_port();
}

void SkyvaneReceiver::stop() {
  // As the window stops: recording first, then listening.
  recorder_.stop_logging();
  listener_.stop_listening();
}

}  // namespace skyvane::loadtest
