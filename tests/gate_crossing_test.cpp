// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/gate_crossing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "analysis/flight_split.h"
#include "tests/support/track_csv.h"

namespace skyvane {
namespace {

using test::TrackRow;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The gate of every case: the line x = 0 from z = -1 to z = 1.
constexpr Gate GATE{0.0, -1.0, 0.0, 1.0};

// One expected crossing, with its flight number added so that the lists of all flights can be
// compared as one flat list.
struct Counted {
  std::size_t flight;  // 0-based
  // Index in the whole recording, not in the flight, of the row where the step ends. After a reset
  // at row 1, a crossing between rows 1 and 2 has row 2.
  std::size_t row;
  // How far along the step the gate is met, 1.0 when the step ends on it. From x = -1 to 3 it is
  // 1/4, so with times 0 and 2 the crossing is at 0.5.
  double fraction;
  double sim_time;
};

struct Case {
  std::string name;
  std::vector<TrackRow> rows;  // t, x, z
  // Empty where nothing may be counted.
  std::vector<Counted> expected;
};

// Worked by hand: where each step meets x = 0, and the time that far along it.
const std::vector<Case> CASES = {
    {"clean crossing, a quarter along the step", {{0, -1, 0}, {2, 3, 0}}, {{0, 1, 0.25, 0.5}}},
    {"uneven step", {{10, -3, 0}, {10.5, 1, 0}}, {{0, 1, 0.75, 10.375}}},
    {"ends exactly on the gate, the next step leaves: once, at the row",
     {{0, -1, 0}, {1, 0, 0}, {2, 1, 0}},
     {{0, 1, 1.0, 1.0}}},
    {"touches the gate and turns back", {{0, -1, 0}, {1, 0, 0}, {2, -1, 0}}, {}},
    {"lies along the gate line", {{0, 0, -1}, {1, 0, 1}}, {}},
    {"along the line, then back the way it came",
     {{0, -1, 0}, {1, 0, -0.5}, {2, 0, 0.5}, {3, -1, 0.5}},
     {}},
    {"along the line, then through: where it reached the line",
     {{0, -1, 0}, {1, 0, -0.5}, {2, 0, 0.5}, {3, 1, 0.5}},
     {{0, 1, 1.0, 1.0}}},
    {"through an end point", {{0, -1, -2}, {1, 1, 0}}, {{0, 1, 0.5, 0.5}}},
    {"just past an end point", {{0, -1, -2.5}, {1, 1, -0.5}}, {}},
    {"onto an end point, then away", {{0, -1, 2}, {1, 0, 1}, {2, 1, 0}}, {{0, 1, 1.0, 1.0}}},
    {"the first row of the recording, then through", {{0, -1, 0}, {1, 1, 0}}, {{0, 1, 0.5, 0.5}}},
    {"the first row on the gate: no side it came from", {{0, 0, 0}, {1, 1, 0}}, {}},
    {"back the wrong way does not count",
     {{0, -1, 0}, {1, 1, 0}, {2, -1, 0}, {3, 1, 0}},
     {{0, 1, 0.5, 0.5}, {0, 3, 0.5, 2.5}}},
    {"the first crossing sets the way", {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}}, {{0, 1, 0.5, 0.5}}},
    {"the way is the file's, not each flight's",
     {{0, -1, 0}, {1, 1, 0}, {0.5, 1, 0}, {1.5, -1, 0}, {2.5, 1, 0}},
     {{0, 1, 0.5, 0.5}, {1, 4, 0.5, 2.0}}},
    {"a NaN position breaks the track", {{0, -1, 0}, {1, NaN, 0}, {2, 1, 0}}, {}},
    {"an infinite position", {{0, -1, 0}, {1, INF, 0}}, {}},
    {"so far out that the side overflows", {{0, -1, 0}, {1, 1e308, 0}, {2, -1, 0}}, {}},
    {"a NaN time", {{0, -1, 0}, {NaN, 1, 0}}, {}},
    {"a row on the gate before a NaN row is forgotten",
     {{0, -1, 0}, {1, 0, 0}, {2, 0, NaN}, {3, 1, 0}},
     {}},
    {"a reset is no step; the new flight's first step crosses",
     {{5, -1, 0}, {1, 1, 0}, {2, -1, 0}},
     {{1, 2, 0.5, 1.5}}},
};

TEST(GateCrossing, HandWorkedSteps) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    const SkyvaneCsv csv = test::track_csv(c.rows);
    const auto flights = split_flights(csv);
    // All flights go in together because the first crossing of the file sets the way that counts.
    // In the case of two flights, the first crosses towards +x, so the second flight's crossing at
    // row 3 is dropped and the one at row 4 kept.
    const auto counted = counted_crossings(csv, flights, GATE);
    // A flight without crossings still has its own, empty, list, so the index f is the flight's
    // number.
    ASSERT_EQ(counted.size(), flights.size());
    std::vector<Counted> got;
    for (std::size_t f = 0; f < counted.size(); ++f) {
      for (const Crossing& x : counted[f]) got.push_back({f, x.row, x.fraction, x.sim_time});
    }
    // Must stop here on a mismatch, since the loop below indexes both lists by k.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].flight, c.expected[k].flight);
      EXPECT_EQ(got[k].row, c.expected[k].row);
      // Exact comparison works because the expected fractions and times, such as 0.75 and 10.375,
      // are sums of powers of two that a double holds without rounding.
      EXPECT_EQ(got[k].fraction, c.expected[k].fraction);
      EXPECT_EQ(got[k].sim_time, c.expected[k].sim_time);
    }
  }
}

TEST(GateCrossing, BothWaysWithTheirDirection) {
  // Out through the gate and back: the cross product of the gate vector (0, 2) and a
  // step towards +x is negative.
  const SkyvaneCsv csv = test::track_csv({{0, -1, 0}, {1, 1, 0}, {2, -1, 0}});
  // Rows 0 up to but not including 3. Unlike counted_crossings, this keeps crossings in both
  // directions.
  const auto all = gate_crossings(csv, {0, 3}, GATE);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0].direction, -1);
  // Worked with the gate (0, 2): the step out is (2, 0), giving 0*0 - 2*2 = -4, and the step back
  // (-2, 0) gives +4. Only the sign is kept.
  EXPECT_EQ(all[1].direction, 1);
  // Swapping the end points turns the gate vector into (0, -2), which flips the sign for the same
  // step.
  const Gate reversed{GATE.x2, GATE.z2, GATE.x1, GATE.z1};
  EXPECT_EQ(gate_crossings(csv, {0, 3}, reversed)[0].direction, 1);
}

}  // namespace
}  // namespace skyvane
