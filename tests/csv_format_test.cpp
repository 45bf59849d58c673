// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/csv_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

#include "tests/support/csv_lines.h"

namespace skyvane {
namespace {

using std::chrono::nanoseconds;
using test::count_commas;
using test::split_cells;

// Spelled out by hand, not built from LOG_COLUMNS, so renaming, adding or moving a column there
// fails here. cells_of also takes its names from this text, which ties each cell to its position
// in the row.
constexpr std::string_view HEADER =
    "Timestamp,SimTime,PosX,PosY,PosZ,StartPosX,StartPosY,StartPosZ,DistanceToStart,VelX,VelY,"
    "VelZ,Speed_mps,Speed_kmh,QuatX,QuatY,QuatZ,QuatW,GyroRoll,GyroPitch,GyroYaw,InputThrottle,"
    "InputYaw,InputPitch,InputRoll,BatteryVoltage,ChargePercent,M1_RPM,M2_RPM,M3_RPM,M4_RPM\n";

// Has digits below the millisecond: the 456'789 ns at the end must not show, so the Timestamp cell
// reads 1700000000123.
const WallTime SOME_TIME{nanoseconds(1'700'000'000'123'456'789)};

// The row's cells by header name; checks the line's shape on the way.
std::map<std::string, std::string> cells_of(const TelemetryUpdate& update,
                                            WallTime when = SOME_TIME) {
  const std::string line = make_csv_row(update, when);
  // These checks are EXPECT because ASSERT needs a function that returns void. A misshapen row is
  // therefore still split and mapped below.
  EXPECT_EQ(count_commas(line), 30) << line;
  // The first LF found must also be the last character, which rules out both a missing line end
  // and one inside the row.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one LF, at the end: " << line;
  EXPECT_EQ(line.find('\r'), std::string::npos);
  // The line end is cut off first, or the last name would be "M4_RPM" plus an LF and no lookup
  // would find it.
  const auto names = split_cells(HEADER.substr(0, HEADER.size() - 1));
  auto cells = split_cells(line.substr(0, line.size() - 1));
  std::map<std::string, std::string> by_name;
  // Stops at the shorter list, so a row with too few cells leaves its last columns out of the map
  // instead of reading past the end.
  for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) {
    by_name[names[i]] = cells[i];
  }
  return by_name;
}

// An update whose every field holds a value of its own.
TelemetryUpdate distinct_update() {
  TelemetryUpdate u;
  auto& s = u.telemetry;
  s.time = 1.5;
  s.position = {2.25, 3.25, 4.25};
  u.start_pos = {5.5, 6.5, 7.5};
  // Deliberately at odds with the vectors: the two positions lie about 5.63 apart, the velocity's
  // length is about 17.4, and 12 m/s is not 13 km/h. A row that recomputed these cells instead of
  // copying the fields would fail.
  u.distance = 8.125;
  s.velocity = {9.0, 10.0, 11.0};
  u.speed_mps = 12.0;
  u.speed_kmh = 13.0;
  // Not a unit quaternion (the squares add up to 0.3), so normalising it on the way to the row
  // would show.
  s.attitude = {0.1, 0.2, 0.3, 0.4};
  s.gyro = {14.0, 15.0, 16.0};
  s.input = {0.6, -0.7, 0.8, -0.9};
  s.battery_voltage = 16.8;
  s.charge_percent = 0.5;
  s.n_motors = 2;  // four motor cells all the same
  s.motor_rpm = {100.25, 200.75, 300.0, 400.05};
  return u;
}

TEST(CsvFormat, HeaderIsExactlyTheFixedLine) {
  const std::string header = make_csv_header();
  EXPECT_EQ(header, HEADER);
  EXPECT_EQ(count_commas(header), 30);
  EXPECT_EQ(header.front(), 'T');  // no byte-order mark before it
}

TEST(CsvFormat, GroupsExpandToTheColumnsInOrder) {
  std::string names;
  std::size_t columns = 0;
  for (const auto& group : LOG_COLUMNS) {
    for (const auto name : group.headers) {
      names += std::string(name) + ",";
      ++columns;
    }
  }
  EXPECT_EQ(columns, LOG_COLUMN_COUNT);
  // The loop puts a comma after every name; the last one gives way to the line end.
  EXPECT_EQ(names.substr(0, names.size() - 1) + "\n", HEADER);
  EXPECT_EQ(LOG_COLUMNS[3].name, "Start Pos & Dist");
  EXPECT_EQ(LOG_COLUMNS[10].name, "Motors");
}

TEST(CsvFormat, EachColumnHoldsItsOwnFieldUnscaled) {
  const auto c = cells_of(distinct_update());
  // Compares whole maps, so a missing column fails as well as a wrong text. No two fields share a
  // value, so swapped columns cannot pass.
  const std::map<std::string, std::string> expected = {
      {"Timestamp", "1700000000123"},
      {"SimTime", "1.5000"},
      {"PosX", "2.2500"},
      {"PosY", "3.2500"},
      {"PosZ", "4.2500"},
      {"StartPosX", "5.5000"},
      {"StartPosY", "6.5000"},
      {"StartPosZ", "7.5000"},
      {"DistanceToStart", "8.1250"},
      {"VelX", "9.0000"},
      {"VelY", "10.0000"},
      {"VelZ", "11.0000"},
      {"Speed_mps", "12.0000"},
      {"Speed_kmh", "13.0000"},
      {"QuatX", "0.1000"},
      {"QuatY", "0.2000"},
      {"QuatZ", "0.3000"},
      {"QuatW", "0.4000"},
      {"GyroRoll", "14.0000"},
      {"GyroPitch", "15.0000"},
      {"GyroYaw", "16.0000"},
      {"InputThrottle", "0.6000"},
      {"InputYaw", "-0.7000"},
      {"InputPitch", "0.8000"},
      {"InputRoll", "-0.9000"},
      {"BatteryVoltage", "16.8000"},
      {"ChargePercent", "0.5000"},
      {"M1_RPM", "100.2"},  // 100.25 is a tie: to the even digit
      {"M2_RPM", "200.8"},  // 200.75 is a tie: to the even digit
      {"M3_RPM", "300.0"},
      {"M4_RPM", "400.1"},  // 400.05 is a little above the tie as a double
  };
  EXPECT_EQ(c, expected);
}

TEST(CsvFormat, CellTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* column;
    const char* text;
  };
  // The float literals are widened to double first, so the text shows the float's real value:
  // 1e20f gives 100000002004087734272. 1.03125 is exact in binary and thus a true tie, which goes
  // to the even digit, 1.0312. A negative value that rounds to zero keeps its sign; a NaN loses
  // it.
  const Case cases[] = {
      {double(12.34567f), "PosX", "12.3457"},
      {double(0.85f), "ChargePercent", "0.8500"},
      {double(0.00005f), "VelY", "0.0000"},
      {-0.00004, "GyroYaw", "-0.0000"},
      {-0.0, "SimTime", "-0.0000"},
      {-0.0, "M2_RPM", "-0.0"},
      {1.03125, "QuatW", "1.0312"},
      {double(15234.56f), "M1_RPM", "15234.6"},
      {double(1e20f), "BatteryVoltage", "100000002004087734272.0000"},
      {1.0, "InputThrottle", "1.0000"},
      {0.5, "ChargePercent", "0.5000"},
      {nan, "PosZ", "nan"},
      {-nan, "DistanceToStart", "nan"},
      {inf - inf, "Speed_kmh", "nan"},  // the NaN x86 makes, sign bit set
      {inf, "Speed_mps", "inf"},
      {-inf, "M4_RPM", "-inf"},
      {inf, "M3_RPM", "inf"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " " + std::to_string(k.value));
    TelemetryUpdate u;
    auto& s = u.telemetry;
    // The pointers lead into this round's u, so the map is built anew for each case. A case for a
    // column not listed here makes at() throw.
    const std::map<std::string, double*> field = {
        {"PosX", &s.position[0]},
        {"PosZ", &s.position[2]},
        {"ChargePercent", &s.charge_percent},
        {"VelY", &s.velocity[1]},
        {"GyroYaw", &s.gyro[2]},
        {"SimTime", &s.time},
        {"M1_RPM", &s.motor_rpm[0]},
        {"M2_RPM", &s.motor_rpm[1]},
        {"M3_RPM", &s.motor_rpm[2]},
        {"M4_RPM", &s.motor_rpm[3]},
        {"QuatW", &s.attitude[3]},
        {"BatteryVoltage", &s.battery_voltage},
        {"InputThrottle", &s.input[0]},
        {"DistanceToStart", &u.distance},
        {"Speed_mps", &u.speed_mps},
        {"Speed_kmh", &u.speed_kmh},
    };
    *field.at(k.column) = k.value;
    EXPECT_EQ(cells_of(u)[k.column], k.text);
  }
}

TEST(CsvFormat, EveryRowHasThirtyCommasWhateverTheValues) {
  // DBL_MAX has 309 digits before the point, so -DBL_MAX with its sign, point and four decimals
  // makes a cell of 315 characters. DBL_TRUE_MIN is the other extreme and rounds to zero.
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             -0.0,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_TRUE_MIN};
  for (const double v : specials) {
    TelemetryUpdate u;
    auto& s = u.telemetry;
    for (double* d : {&s.time, &s.battery_voltage, &s.charge_percent, &u.distance, &u.speed_mps,
                      &u.speed_kmh}) {
      *d = v;
    }
    // The arrays of three and of four values are different types, and one braced list can hold
    // pointers to only one of them, hence two loops.
    for (auto* a : {&s.position, &s.velocity, &s.gyro, &u.start_pos}) {
      a->fill(v);
    }
    for (auto* a : {&s.attitude, &s.input, &s.motor_rpm}) {
      a->fill(v);
    }
    // The longest cells there are fit the row buffer whole.
    CsvRowBuffer buffer;
    const auto line = make_csv_row(u, SOME_TIME, buffer);
    EXPECT_EQ(count_commas(line), 30) << v;
    EXPECT_EQ(line.back(), '\n');
    const auto cells = split_cells(line.substr(0, line.size() - 1));
    // ASSERT, because the lines below index up to cell 30 and must not run on a shorter row.
    ASSERT_EQ(cells.size(), LOG_COLUMN_COUNT);
    // SimTime stands for the cells with four decimals, and M4_RPM, the last cell, for those with
    // one.
    EXPECT_EQ(cells[1], fixed_text(v, 4));
    EXPECT_EQ(cells[30], fixed_text(v, 1));
  }
}

TEST(CsvFormat, TimestampIsWholeMillisecondsCutNeverRounded) {
  struct Case {
    std::int64_t ns;
    const char* text;
  };
  // The first and third cases would come out one millisecond higher if rounded, and so would
  // 999'999 ns, which must give 0.
  const Case cases[] = {
      {1'700'000'000'123'999'999, "1700000000123"},  // .999999 of a millisecond is cut off
      {1'700'000'000'123'000'000, "1700000000123"},
      {1'700'000'000'999'999'999, "1700000000999"},
      {1'000'000'000'000'000'000, "1000000000000"},  // September 2001: 13 digits
      {9'200'000'000'000'000'000, "9200000000000"},  // 2261, near the clock's own end
      {1'000'000, "1"},
      {999'999, "0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.ns) + " ns");
    EXPECT_EQ(cells_of(TelemetryUpdate{}, WallTime{nanoseconds(k.ns)})["Timestamp"], k.text);
  }
}

TEST(CsvFormat, StartPointRepeatsUntilTrackingTakesANewOne) {
  // One tracker serves all four samples, since the start point is state it carries from one to the
  // next.
  FlightTracker tracker;
  TelemetrySample s;
  std::vector<std::map<std::string, std::string>> rows;
  // Time runs 5, 6, 2, 3, so it goes back just once, at the third sample. Only the first pair
  // names its type; the bare braces after it convert to that.
  for (const auto& [time, x] : {std::pair{5.0, 1.0}, {6.0, 2.0}, {2.0, 7.0}, {3.0, 8.0}}) {
    s.time = time;
    s.position = {x, 0.0, 0.0};
    rows.push_back(cells_of(tracker.track(s)));
  }
  EXPECT_EQ(rows[0]["StartPosX"], "1.0000");
  EXPECT_EQ(rows[1]["StartPosX"], "1.0000");
  // Position 2 less the start at 1; the start point itself has not moved.
  EXPECT_EQ(rows[1]["DistanceToStart"], "1.0000");
  EXPECT_EQ(rows[2]["StartPosX"], "7.0000");  // simulation time went back: a new start
  EXPECT_EQ(rows[3]["StartPosX"], "7.0000");
}

}  // namespace
}  // namespace skyvane
