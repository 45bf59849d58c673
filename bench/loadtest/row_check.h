// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back a CSV file written under load and checks it against the datagrams sent.

#include <cstdint>
#include <string>

#include "bench/loadtest/flight_datagrams.h"
#include "recording/wall_clock.h"

namespace skyvane::loadtest {

struct RowCheck {
  bool header_ok = false;
  std::uint64_t rows = 0;
  std::uint64_t checked = 0;       // rows compared cell by cell
  std::uint64_t out_of_order = 0;  // rows whose number is not above the previous row's
  std::uint64_t wrong = 0;         // rows that differ from the expected line
  std::uint32_t last_seq = 0;
  std::string first_problem;

  bool ok() const { return header_ok && out_of_order == 0 && wrong == 0; }
};

// Every row must name a datagram (its SimTime is the number) above the previous row's,
// the first being datagram 0; every `check_every`-th row, and the first and the last,
// must equal make_csv_row of the update expected for that datagram, with a Timestamp
// between `earliest` and `latest`. Rows missing from the sequence are loss, not errors.
RowCheck check_rows(const std::string& path, const FlightDatagrams& flight, WallTime earliest,
                    WallTime latest, std::uint64_t check_every = 1);

}  // namespace skyvane::loadtest
