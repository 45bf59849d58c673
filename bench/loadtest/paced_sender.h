// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sending side of a load run: numbered datagrams to 127.0.0.1 at a fixed rate.

#include <cstdint>

#include "bench/loadtest/flight_datagrams.h"

namespace skyvane::loadtest {

struct SendResult {
  std::uint64_t sent = 0;    // datagrams the system took
  std::uint64_t failed = 0;  // datagrams the system refused (skipped, not retried)
  std::uint32_t next_seq = 0;
  double seconds = 0.0;     // from the first send to the last
  std::int64_t cpu_ns = 0;  // the sending thread's own CPU time
};

// Sends datagrams first_seq, first_seq + 1, ... to 127.0.0.1:port from the calling
// thread: `rate` per second (0: as fast as the system takes them) for `seconds`, and
// never reaching FlightDatagrams::SEQ_LIMIT. The pace is kept against the clock: after
// a late wake-up the datagrams that are due go out at once, in one batch.
// Sends datagram `seq` alone; false if the system refused it.
bool send_one(const FlightDatagrams& flight, std::uint16_t port, std::uint32_t seq);

SendResult send_paced(const FlightDatagrams& flight, std::uint16_t port, std::uint32_t first_seq,
                      double rate, double seconds);

}  // namespace skyvane::loadtest
