// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made recordings of laps round a square course of 100 m whose times are chosen
// exactly, for the library's tests: a row sits on each gate, so a crossing's time is
// the row's own and a lap of 27.5 s is 27.5 s.
//
// The square's corners are (X, 0), (X + 100, 0), (X + 100, 100), (X, 100), flown
// anticlockwise; start/finish crosses the bottom edge at X + 50, the split crosses
// the right edge at z = 50.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/gate.h"
#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"

namespace skyvane::test {

inline GateSet square_course(double x) {
  return GateSet{{x + 50, -5, x + 50, 5}, {{x + 95, 50, x + 105, 50}}};
}

// Noon UTC of 1 and 2 March 2026: the same calendar day in every time zone from
// UTC-11 to UTC+11, where the tests may run.
inline constexpr std::int64_t DAY_1_NOON_MS = 1772366400000;
inline constexpr std::int64_t DAY_2_NOON_MS = 1772452800000;

struct SquareLap {
  double time_s = 0.0;
  double sector_1_s = 0.0;  // start/finish to the split; the second sector is the rest
};

// One flight as rows: SimTime from 0, Timestamp from `start_ms`.
struct FlightPlan {
  std::vector<SquareLap> laps;  // flown one after the other round the square at `x`
  double x = 0.0;
  std::int64_t start_ms = DAY_1_NOON_MS;
  // Another square flown afterwards in the same flight, once round (for a flight that
  // flies two courses); none when negative.
  double then_x = -1.0;
  bool hover = false;  // stays away from every gate instead
};

class RecordingText {
 public:
  RecordingText() : text_(make_csv_header()) {}

  RecordingText& flight(const FlightPlan& plan) {
    // SimTime starts again from 0: the reader takes a new flight there.
    t_ = 0.0;
    start_ms_ = plan.start_ms;
    if (plan.hover) {
      for (int i = 0; i < 5; ++i) row(500, 500), t_ += 1.0;
      return *this;
    }
    fly(plan.x, plan.laps);
    if (plan.then_x >= 0.0) {
      row(plan.then_x, 0);
      t_ += 10.0;
      fly(plan.then_x, {{20, 5}});
    }
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  void row(double x, double z) {
    namespace col = csv_column;
    const auto number = [](double v) {
      std::string s = std::to_string(v);
      return s;
    };
    text_ += csv_row({{col::TIMESTAMP, std::to_string(start_ms_ + std::int64_t(t_ * 1000))},
                      {col::SIM_TIME, number(t_)},
                      {col::POS_X, number(x)},
                      {col::POS_Z, number(z)}});
  }
  void fly(double x, const std::vector<SquareLap>& laps) {
    row(x, 0);
    t_ += 1.0;
    for (const SquareLap& lap : laps) {
      const double t0 = t_;
      const double rest = lap.time_s - lap.sector_1_s;
      row(x + 50, 0);  // start/finish
      t_ = t0 + lap.sector_1_s / 2, row(x + 100, 0);
      t_ = t0 + lap.sector_1_s, row(x + 100, 50);  // the split
      t_ = t0 + lap.sector_1_s + rest / 4, row(x + 100, 100);
      t_ = t0 + lap.sector_1_s + rest / 2, row(x, 100);
      t_ = t0 + lap.sector_1_s + 3 * rest / 4, row(x, 0);
      t_ = t0 + lap.time_s;
    }
    row(x + 50, 0);  // the last lap's finish
    t_ += 1.0;
    row(x + 60, 0);
    t_ += 1.0;
  }

  std::string text_;
  double t_ = 0.0;
  std::int64_t start_ms_ = 0;
};

}  // namespace skyvane::test
