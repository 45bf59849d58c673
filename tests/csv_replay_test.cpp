// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/csv_replay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recording/csv_format.h"
#include "tests/support/temp_dir.h"

namespace skyvane::sim {
namespace {

using namespace std::chrono;

// Checks that CSV text built by the recorder's own formatter is read back by the replay parser
// without losing sample values, and that malformed text is refused with an exact message. Small
// builders turn a sample into an update, then into a row, so the tests can join a header and rows
// into a file held in memory. Tests get parsed rows or an error through two unwrapping helpers,
// and bad files are made by editing one cell of a good row. Only the last test goes through the
// file system.
const WallTime SOME_TIME{nanoseconds(1'700'000'000'123'456'789)};

std::string header() { return make_csv_header(); }

// The derived fields are fixed and don't follow from the sample. A test that expects 4.5 for the
// distance therefore proves the cell was read from the text, not worked out again from the
// positions.
TelemetryUpdate update_of(const TelemetrySample& s) {
  TelemetryUpdate u;
  u.telemetry = s;
  u.start_pos = {1.25, 2.5, -3.75};
  u.distance = 4.5;
  u.speed_mps = 6.0;
  u.speed_kmh = 21.6;
  return u;
}

// The f suffixes matter: the sample's fields are doubles, but a replayed cell comes back as a
// widened float. A plain double such as 12453.2 would not compare equal to what is read.
TelemetrySample some_sample() {
  TelemetrySample s;
  s.time = 12.345678f;
  s.position = {-142.253731f, 3.0543f, 58.930801f};
  s.attitude = {0.1f, -0.2f, 0.3f, 0.927362f};
  s.velocity = {-4.4536f, -3.0772f, -35.002f};
  s.gyro = {24.1473f, -48.063f, 20.6555f};
  s.input = {0.4032f, 0.021f, -0.0639f, 0.0238f};
  s.battery_voltage = 15.8866f;
  s.charge_percent = 0.9264f;
  s.n_motors = 4;
  s.motor_rpm = {12453.2f, 12573.8f, 12468.6f, 12770.9f};
  return s;
}

// Every row gets the same time and the same derived fields, so two rows differ only where their
// samples do. Comparing rows thus checks the sample cells and says nothing about start point,
// distance or speeds.
std::string row_of(const TelemetrySample& s) { return make_csv_row(update_of(s), SOME_TIME); }

// A parse error is recorded as a non-fatal failure and gives an empty vector, so a caller must
// check the size before indexing.
std::vector<ReplayRow> rows_of(const std::string& text) {
  auto read = parse_replay_csv(text, "flight.csv");
  if (auto* e = std::get_if<ReplayError>(&read)) {
    ADD_FAILURE() << e->message;
    return {};
  }
  return std::get<std::vector<ReplayRow>>(read);
}

// If the text parses after all, the failure shows that text and a default error is returned, which
// lets a loop over cases carry on.
ReplayError error_of(const std::string& text) {
  auto read = parse_replay_csv(text, "flight.csv");
  EXPECT_TRUE(std::holds_alternative<ReplayError>(read)) << text;
  return std::holds_alternative<ReplayError>(read) ? std::get<ReplayError>(read) : ReplayError{};
}

TEST(CsvReplay, ReadsWhatTheRecorderWrites) {
  const TelemetrySample s = some_sample();
  const auto rows = rows_of(header() + row_of(s) + row_of(s));
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].line, 2U);
  EXPECT_EQ(rows[1].line, 3U);
  const ReplayRow& r = rows[0];
  // Each sample cell comes back as the float that prints as it: printed again, the
  // row is the same line.
  EXPECT_EQ(row_of(r.sample), row_of(s));
  EXPECT_EQ(r.sample.n_motors, 4);
  EXPECT_EQ(r.start_pos, (Vec3{1.25, 2.5, -3.75}));
  EXPECT_EQ(r.distance, 4.5);
  EXPECT_EQ(r.speed_mps, 6.0);
  EXPECT_EQ(r.speed_kmh, 21.6);
  // Values a float holds exactly come back exactly.
  EXPECT_EQ(r.sample.velocity[2], static_cast<double>(-35.002f));
  EXPECT_EQ(r.sample.motor_rpm[0], static_cast<double>(12453.2f));
}

TEST(CsvReplay, SpecialValuesComeBack) {
  TelemetrySample s = some_sample();
  constexpr double INF = std::numeric_limits<double>::infinity();
  s.position = {std::nan(""), INF, -INF};
  // Cells have four decimals here, so -0.00004 is rounded to zero and only its sign survives.
  s.velocity = {-0.0, static_cast<double>(1e20F), -0.00004};
  const auto rows = rows_of(header() + row_of(s));
  ASSERT_EQ(rows.size(), 1U);
  const TelemetrySample& r = rows[0].sample;
  EXPECT_TRUE(std::isnan(r.position[0]));
  EXPECT_EQ(r.position[1], INFINITY);
  EXPECT_EQ(r.position[2], -INFINITY);
  EXPECT_TRUE(std::signbit(r.velocity[0]) && r.velocity[0] == 0.0) << "-0.0000";
  EXPECT_EQ(r.velocity[1], static_cast<double>(1e20f)) << "written out in full";
  EXPECT_TRUE(std::signbit(r.velocity[2]) && r.velocity[2] == 0.0) << "-0.00004 is -0.0000";
  // Comparing printed rows also covers the NaN, which would never equal itself as a number.
  EXPECT_EQ(row_of(r), row_of(s));
}

TEST(CsvReplay, LetsThroughWhatASpreadsheetAdds) {
  const std::string row = row_of(some_sample());
  // The row ends in a single LF; it is dropped first so that the CR comes directly before the new
  // one.
  const std::string crlf_row = row.substr(0, row.size() - 1) + "\r\n";
  const std::string crlf_header = header().substr(0, header().size() - 1) + "\r\n";
  for (const std::string& text : {
           "\xEF\xBB\xBF" + header() + row,                 // byte-order mark
           crlf_header + crlf_row + crlf_row,               // CR LF line ends
           header() + row + row + "\n\n",                   // empty lines at the end
           header() + row + row.substr(0, row.size() - 1),  // no LF after the last row
       }) {
    const auto rows = rows_of(text);
    // Calling back() on an empty vector is undefined, so this check has to end the test.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(row_of(rows.back().sample), row);
  }
  EXPECT_TRUE(rows_of(header()).empty()) << "a recording that got no update";
}

// Swaps one cell, with columns counted from 1 as in the error messages: column 2 of "a,b,c" set to
// "x" gives "a,x,c" plus LF. The column must exist in the line, since the index isn't checked.
std::string replace_cell(const std::string& line, std::size_t column, const std::string& text) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  const std::string body = line.substr(0, line.find('\n'));
  while (true) {
    const auto comma = body.find(',', start);
    // After the last comma, the length is npos minus start, which substr cuts down to the rest of
    // the line.
    cells.push_back(body.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  cells[column - 1] = text;
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
  return out + "\n";
}

TEST(CsvReplay, ErrorsNameTheLineAndWhatIsWrong) {
  const std::string h = header();
  const std::string row = row_of(some_sample());
  const std::string body = row.substr(0, row.size() - 1);
  // The cases also fix which error wins. "a;b;c" is a single column, yet the name mismatch is
  // reported rather than the count, so names come first. Sample cells must fit a float: 1e40 is
  // refused for SimTime, while Speed_kmh is a double and needs 1e400 to fail. In the last case a
  // 62-character cell is quoted as its first 40 characters, with the control character shown as
  // "?".
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "flight.csv: empty file, not a Skyvane CSV"},
      {"\n\n", "flight.csv: empty file, not a Skyvane CSV"},
      {replace_cell(h, 3, "PosQ") + row,
       "flight.csv:1: not a Skyvane CSV: header column 3 is \"PosQ\", expected \"PosX\""},
      {h.substr(0, h.rfind(',')) + "\n" + row,
       "flight.csv:1: not a Skyvane CSV: the header has 30 columns, expected 31"},
      {h.substr(0, h.size() - 1) + ",Extra\n" + row,
       "flight.csv:1: not a Skyvane CSV: the header has 32 columns, expected 31"},
      {row + row,
       "flight.csv:1: not a Skyvane CSV: header column 1 is \"1700000000123\", expected "
       "\"Timestamp\""},
      {"a;b;c\n",
       "flight.csv:1: not a Skyvane CSV: header column 1 is \"a;b;c\", expected "
       "\"Timestamp\""},
      {h + row + body.substr(0, body.rfind(',')) + "\n",
       "flight.csv:3: short row: 30 cells, expected 31"},
      {h + row + row + body + ",1.0\n", "flight.csv:4: long row: 32 cells, expected 31"},
      {h + row + "\n" + row, "flight.csv:3: empty line, expected a row of 31 cells"},
      {h + replace_cell(row, 5, "abc"),
       "flight.csv:2: column 5 (PosZ): \"abc\" is not a number that a datagram can carry"},
      {h + replace_cell(row, 28, ""),
       "flight.csv:2: column 28 (M1_RPM): \"\" is not a number that a datagram can carry"},
      {h + replace_cell(row, 2, "1e40"),
       "flight.csv:2: column 2 (SimTime): \"1e40\" is not a number that a datagram can carry"},
      {h + replace_cell(row, 4, "+1.0"),
       "flight.csv:2: column 4 (PosY): \"+1.0\" is not a number that a datagram can carry"},
      {h + replace_cell(row, 4, " 1.0"),
       "flight.csv:2: column 4 (PosY): \" 1.0\" is not a number that a datagram can carry"},
      {h + replace_cell(row, 1, "noon"),
       "flight.csv:2: column 1 (Timestamp): \"noon\" is not a number"},
      {h + replace_cell(row, 9, "far"),
       "flight.csv:2: column 9 (DistanceToStart): \"far\" is not a number"},
      {h + replace_cell(row, 14, "1e400"),
       "flight.csv:2: column 14 (Speed_kmh): \"1e400\" is not a number"},
      {h + replace_cell(row, 10, std::string("1\x01") + std::string(60, '9')),
       "flight.csv:2: column 10 (VelX): \"1?" + std::string(38, '9') +
           "...\" is not a number that a datagram can carry"},
  };
  for (const Case& c : cases) {
    const ReplayError e = error_of(c.text);
    // Wrong content has one kind throughout, even for an empty file; Unreadable is kept for files
    // whose bytes can't be had.
    EXPECT_EQ(e.kind, ReplayError::Kind::NotSkyvaneCsv);
    EXPECT_EQ(e.message, c.message);
  }
}

TEST(CsvReplay, FilesThatCannotBeRead) {
  test::TempDir dir;
  auto missing = read_replay_csv(dir.file("nothing-here.csv"));
  ASSERT_TRUE(std::holds_alternative<ReplayError>(missing));
  EXPECT_EQ(std::get<ReplayError>(missing).kind, ReplayError::Kind::Unreadable);
  EXPECT_EQ(std::get<ReplayError>(missing).message,
            dir.file("nothing-here.csv") + ": cannot open: No such file or directory");

  // Only the kind is compared for a directory, so the wording of that message is left open.
  auto directory = read_replay_csv(dir.path());
  ASSERT_TRUE(std::holds_alternative<ReplayError>(directory));
  EXPECT_EQ(std::get<ReplayError>(directory).kind, ReplayError::Kind::Unreadable);

  test::write_bytes(dir.path() / "ok.csv", header() + row_of(some_sample()));
  auto ok = read_replay_csv(dir.path() / "ok.csv");
  ASSERT_TRUE(std::holds_alternative<std::vector<ReplayRow>>(ok));
  EXPECT_EQ(std::get<std::vector<ReplayRow>>(ok).size(), 1U);
}

}  // namespace
}  // namespace skyvane::sim
