// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One load trial: one receiver, one rate, a bounded time.

#include <cstdint>
#include <string>

#include "bench/loadtest/flight_datagrams.h"
#include "bench/loadtest/receiver.h"
#include "bench/loadtest/row_check.h"

namespace skyvane::loadtest {

struct TrialResult {
  std::string receiver;
  double rate = 0.0;  // asked for; 0 is as fast as possible
  double seconds = 0.0;
  std::uint64_t sent = 0;     // datagram 0 (the first, sent before timing) included
  std::uint64_t refused = 0;  // datagrams the sender's system refused
  std::uint64_t rows = 0;
  std::int64_t kernel_drops = 0;     // dropped at the receiver's full queue; -1 unknown
  std::int64_t receive_cpu_ns = -1;  // the receive thread's CPU time while timed
  std::int64_t sender_cpu_ns = 0;
  double send_seconds = 0.0;
  double busy_seconds = 0.0;  // from the first timed send until the receiver was done
  RowCheck check;

  std::uint64_t lost() const { return sent > rows ? sent - rows : 0; }
  double sent_rate() const {
    return send_seconds > 0 ? static_cast<double>(sent - 1) / send_seconds : 0.0;
  }
  // Whether the sender kept the rate asked (within 1 %): a trial it did not keep says
  // nothing about a receiver at that rate. As fast as possible is always kept.
  bool sender_delivered() const { return rate <= 0 || sent_rate() >= 0.99 * rate; }
  // Rows per second while the receiver was busy.
  double row_rate() const {
    return busy_seconds > 0 && rows > 0 ? static_cast<double>(rows - 1) / busy_seconds : 0.0;
  }
  // Receive thread CPU per timed datagram, in microseconds.
  double cpu_us_per_datagram() const;
  // The receive thread's share of one core while timed.
  double receive_share() const;
};

struct TrialOptions {
  double rate = 0.0;
  double seconds = 1.0;
  std::uint64_t check_every = 1;
};

// Starts the receiver on a fresh file at `csv_path`, sends datagram 0 and waits for its
// row, then times the sending of the rest at the rate, waits for the receiver to take
// what reached it, stops it and checks the file. Throws std::runtime_error if the
// receiver cannot start or never takes datagram 0.
TrialResult run_trial(Receiver& receiver, const FlightDatagrams& flight,
                      const std::string& csv_path, const TrialOptions& options);

}  // namespace skyvane::loadtest
