// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/record/record_progress.h"

#include "recording/number_text.h"

namespace skyvane::record {

std::string progress_text(const RecordProgress& p) {
  // The mean over the whole run, not the latest second: 1230 datagrams in 12.3 s give 100.0. With
  // no time elapsed it is 0, avoiding a division by zero.
  const double rate = p.elapsed > 0.0 ? static_cast<double>(p.datagrams) / p.elapsed : 0.0;
  return std::to_string(p.rows) + (p.rows == 1 ? " row, " : " rows, ") + fixed_text(rate, 1) +
         " datagrams/s, " + fixed_text(p.elapsed, 1) + " s";
}

}  // namespace skyvane::record
