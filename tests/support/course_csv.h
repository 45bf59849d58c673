// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording of two laps round a square course of 100 m, as a CSV file's bytes, for
// tests that read it from disk (the command line, the window).
//
// Flown anticlockwise from (0, 0) with rows at the corners only, so every crossing is
// half-way along its step: start/finish across the bottom edge at x = 50, the split
// across the right edge at z = 50. Lap 1.1 takes 39 s (sectors 10 and 29), lap 1.2
// 27 s (8 and 19), the best.

#include <string>

#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"

namespace skyvane::test {

inline const Gate COURSE_START_FINISH{50, -5, 50, 5};
inline const Gate COURSE_SPLIT{95, 50, 105, 50};

inline std::string course_csv_text() {
  struct Row {
    const char *t, *x, *z, *speed, *throttle;
  };
  const Row rows[] = {
      {"0", "0", "0", "10", "0.5"},      {"10", "100", "0", "20", "0.6"},
      {"20", "100", "100", "30", "0.7"}, {"30", "0", "100", "25", "0.8"},
      {"40", "0", "0", "10", "0.4"},     {"48", "100", "0", "41", "0.9"},
      {"56", "100", "100", "12", "0.3"}, {"62", "0", "100", "5", "0.2"},
      {"66", "0", "0", "35", "1"},       {"76", "100", "0", "50", "0.5"},
  };
  namespace col = csv_column;
  std::string text = make_csv_header();
  for (const Row& r : rows) {
    text += csv_row({{col::SIM_TIME, r.t},
                     {col::POS_X, r.x},
                     {col::POS_Z, r.z},
                     {col::SPEED_MPS, r.speed},
                     {col::INPUT_THROTTLE, r.throttle}});
  }
  return text;
}

// The same square flown once more on another day, evenly: one lap of 40 s, from 5 s to
// 45 s, with the split at 15 s (sectors 10 and 30).
inline std::string other_day_csv_text() {
  namespace col = csv_column;
  std::string text = make_csv_header();
  const char* corners[][3] = {{"0", "0", "0"},    {"10", "100", "0"}, {"20", "100", "100"},
                              {"30", "0", "100"}, {"40", "0", "0"},   {"50", "100", "0"}};
  for (const auto& c : corners) {
    text += csv_row({{col::SIM_TIME, c[0]}, {col::POS_X, c[1]}, {col::POS_Z, c[2]}});
  }
  return text;
}

}  // namespace skyvane::test
