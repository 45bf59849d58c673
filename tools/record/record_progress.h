// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress line shown on a terminal while a recording runs.

#include <cstdint>
#include <string>

namespace skyvane::record {

struct RecordProgress {
  std::uint64_t rows = 0;       // rows in the file
  std::uint64_t datagrams = 0;  // accepted datagrams, with a row or not
  double elapsed = 0.0;         // seconds since the file was created
};

// One line without its end, e.g. "1234 rows, 100.0 datagrams/s, 12.3 s".
std::string progress_text(const RecordProgress& p);

}  // namespace skyvane::record
