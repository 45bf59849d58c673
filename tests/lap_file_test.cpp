// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lap_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "recording/csv_format.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

using test::TempDir;

const Gate START_FINISH = test::COURSE_START_FINISH;  // x = 50, z from -5 to 5

struct Corner {
  const char *t, *x, *z;
};

// The recorder's text of the rows, each row's cells in the given spelling (so a test can
// see that nothing is written again), with `line_end` after every line.
std::string track_text(const std::vector<Corner>& rows, const std::string& line_end = "\n",
                       const std::string& before_header = "") {
  namespace col = csv_column;
  std::string text = before_header + make_csv_header();
  for (const Corner& r : rows) {
    text += test::csv_row(
        {{col::SIM_TIME, r.t}, {col::POS_X, r.x}, {col::POS_Z, r.z}, {col::SPEED_MPS, "7.50"}});
  }
  if (line_end != "\n") {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? line_end : std::string(1, c);
    text = crlf;
  }
  return text;
}

// The square of tests/support/course_csv.h with the start/finish line met exactly, on a
// row lying on it: a crossing there is only made when the track leaves the line.
const std::vector<Corner> ON_THE_LINE = {
    {"0", "-20", "0"},     // 0
    {"2", "0", "0"},       // 1: the row before the start
    {"5", "50", "0"},      // 2: on the line, crossed on the way out: lap 1.1 starts at 5
    {"10", "100", "0"},    // 3
    {"20", "100", "100"},  // 4
    {"30", "0", "100"},    // 5
    {"40", "0", "0"},      // 6
    {"45", "50", "0"},     // 7: on the line: lap 1.1 ends at 45 ...
    {"46", "50.0", "1"},   // 8: ... still on it, spelt otherwise ...
    {"47", "60", "0"},     // 9: ... and is crossed here
    {"50", "100", "0"},    // 10
};

// Lines `first` to `last` of `text` (0 the header), as they are.
std::string lines_of(const std::string& text, std::size_t first, std::size_t last) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size(); ++line) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    if (line >= first && line <= last) out += text.substr(at, end - at);
    at = end;
  }
  return out;
}

TEST(LapFile, HoldsTheLapsRowsAsRecordedAndReadsBackAsTheSameLap) {
  const GateSet square{START_FINISH, {test::COURSE_SPLIT}};
  const GateSet line_only{START_FINISH, {}};
  struct Case {
    const char* name;
    std::string text;
    GateSet gates;
    LapId lap;
    RowSpan rows;
  } cases[] = {
      // Every crossing half-way along its step: from the row before the start crossing
      // to the row after the end crossing.
      {"square, lap 1.1", test::course_csv_text(), square, {1, 1}, {0, 5}},
      {"square, lap 1.2", test::course_csv_text(), square, {1, 2}, {4, 9}},
      {"ends on the line", track_text(ON_THE_LINE), line_only, {1, 1}, {1, 9}},
      {"CR LF and a byte-order mark",
       track_text(ON_THE_LINE, "\r\n", "\xEF\xBB\xBF"),
       line_only,
       {1, 1},
       {1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvRead read = parse_skyvane_csv(c.text, "flight.csv");
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read));
    const SkyvaneCsv& csv = std::get<SkyvaneCsv>(read);
    const auto flights = split_flights(csv);
    const LapTable laps = find_laps(csv, flights, c.gates);
    const Lap* lap = find_lap(laps, c.lap);
    ASSERT_NE(lap, nullptr);
    const RowSpan rows = lap_file_rows(csv, flights, *lap, c.gates.start_finish);
    EXPECT_EQ(rows, c.rows) << rows.first << " to " << rows.last;

    const auto text = rows_text(c.text, rows);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, lines_of(c.text, 0, 0) + lines_of(c.text, rows.first + 1, rows.last + 1));

    const CsvRead back = parse_skyvane_csv(*text, "lap.csv");
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(back)) << std::get<CsvError>(back).message;
    const LapTable again = find_laps(std::get<SkyvaneCsv>(back), c.gates);
    ASSERT_EQ(again.laps.size(), 1U);
    EXPECT_EQ(again.laps[0].id, (LapId{1, 1}));
    EXPECT_EQ(again.laps[0].time_s, lap->time_s);
    EXPECT_EQ(again.laps[0].start_sim_time, lap->start_sim_time);
    EXPECT_EQ(again.laps[0].sectors_s, lap->sectors_s);
  }
}

TEST(LapFile, RowsTextNeedsEveryRowAskedFor) {
  const std::string text = track_text(ON_THE_LINE);
  const std::size_t rows = ON_THE_LINE.size();
  EXPECT_FALSE(rows_text(text, {rows - 2, rows}).has_value()) << "one row past the end";
  EXPECT_FALSE(rows_text(make_csv_header(), {0, 0}).has_value()) << "no rows at all";
  // A last row without its line end is a row (the reader takes it): it is kept as it is.
  const std::string open_end = text.substr(0, text.size() - 1);
  EXPECT_EQ(rows_text(open_end, {rows - 1, rows - 1}),
            lines_of(text, 0, 0) + lines_of(open_end, rows, rows));
}

class LapFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_bytes(recording, text);
    const CsvRead read = read_skyvane_csv(recording);
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read));
    csv = std::get<SkyvaneCsv>(read);
    flights = split_flights(csv);
    laps = find_laps(csv, flights, course);
    ASSERT_EQ(laps.laps.size(), 2U);
  }

  TempDir dir;
  const std::filesystem::path recording = dir.path() / "flight.csv";
  const std::string text = test::course_csv_text();
  const GateSet course{START_FINISH, {test::COURSE_SPLIT}};
  SkyvaneCsv csv;
  std::vector<FlightRows> flights;
  LapTable laps;
};

TEST_F(LapFileWrite, WritesTheLapAndItsCourseBesideIt) {
  const auto out = lap_file_path(recording, laps.laps[1].id);
  EXPECT_EQ(out, dir.path() / "flight lap 1.2.csv");
  test::write_bytes(
      out, "an older file, longer than the lap it is replaced by" + std::string(10000, '.'));
  ASSERT_FALSE(write_lap_file(recording, csv, flights, laps.laps[1], course, out).has_value());
  EXPECT_EQ(test::read_bytes(out), lines_of(text, 0, 0) + lines_of(text, 5, 10));
  const auto gates = read_gates_file(dir.path() / "flight lap 1.2.gates.json");
  ASSERT_TRUE(std::holds_alternative<GateSet>(gates));
  EXPECT_EQ(std::get<GateSet>(gates), course);
  EXPECT_EQ(
      test::entries_under(dir.path()),
      (std::set<std::string>{"flight.csv", "flight lap 1.2.csv", "flight lap 1.2.gates.json"}));
}

TEST_F(LapFileWrite, RefusesTheRecordingItselfAndAFolderThatIsNotThere) {
  struct Case {
    const char* name;
    std::filesystem::path out;
    std::string says;
  } cases[] = {
      {"the recording", recording, "is the recording the lap is taken from"},
      {"the recording by another way", dir.path() / "." / "flight.csv",
       "is the recording the lap is taken from"},
      {"no such folder", dir.path() / "gone" / "lap.csv", "cannot write"},
      {"a folder", dir.path(), "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = write_lap_file(recording, csv, flights, laps.laps[0], course, c.out);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, AnalysisError::Kind::Unwritable);
    EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    EXPECT_EQ(test::read_bytes(recording), text);
    EXPECT_EQ(test::entries_under(dir.path()), (std::set<std::string>{"flight.csv"}))
        << "no part of a file left";
  }
}

TEST_F(LapFileWrite, KeepsAnotherCourseBesideTheChosenName) {
  // A library keeps its courses as NAME.gates.json: a lap exported as NAME.csv must not
  // take that course's place.
  const auto out = dir.path() / "Bando.csv";
  const std::string other = gates_json(GateSet{test::COURSE_SPLIT, {}});
  test::write_bytes(dir.path() / "Bando.gates.json", other);
  const auto error = write_lap_file(recording, csv, flights, laps.laps[0], course, out);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, AnalysisError::Kind::Unwritable);
  EXPECT_NE(error->message.find("already holds another course"), std::string::npos)
      << error->message;
  EXPECT_EQ(test::read_bytes(dir.path() / "Bando.gates.json"), other);
  EXPECT_FALSE(std::filesystem::exists(out));

  // The same course there already is no conflict.
  test::write_bytes(dir.path() / "Bando.gates.json", gates_json(course));
  EXPECT_FALSE(write_lap_file(recording, csv, flights, laps.laps[0], course, out).has_value());
  EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace skyvane
