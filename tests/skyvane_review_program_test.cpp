// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review as a user runs it: its command line, its output, its exit status.

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

#include "analysis/flight_summary.h"
#include "analysis/gates_file.h"
#include "analysis/lap_compare.h"
#include "analysis/lap_json.h"
#include "analysis/laps.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/flat_json.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/review/review_options.h"

namespace skyvane::review {
namespace {

using test::csv_row;
using test::run_program;
using test::TempDir;

const std::string PROGRAM = SKYVANE_REVIEW_PROGRAM;

// Two flights (the clock goes back at the third row), a NaN speed, and a last row the
// recorder did not finish.
std::string recording() {
  namespace col = csv_column;
  // Flight 1 is the rows at 10.0 s and 10.5 s, 6 m apart; flight 2 is the single row at 0.0 s. The
  // expected durations, distances and row counts in the summary tests follow from these values, so
  // a change here changes them too.
  std::string text = make_csv_header();
  text += csv_row({{col::SIM_TIME, "10.0"}, {col::POS_X, "0"}, {col::SPEED_MPS, "4.5"}});
  text += csv_row({{col::SIM_TIME, "10.5"}, {col::POS_X, "6"}, {col::SPEED_MPS, "nan"}});
  text += csv_row({{col::SIM_TIME, "0.0"}, {col::POS_Y, "2.25"}, {col::BATTERY_VOLTAGE, "15.1"}});
  return text + csv_row({{col::SIM_TIME, "0.5"}}).substr(0, 12);
}

// A cut last row is no failure: the status is still DONE, the note goes to standard error, and the
// JSON on standard output stays clear of it.
TEST(SkyvaneReviewProgram, SummaryAsJsonReadsBackAsTheFlights) {
  TempDir dir;
  test::write_bytes(dir.path() / "flight.csv", recording());
  const auto run = run_program(PROGRAM, {"--summary", "--json", dir.file("flight.csv")});
  EXPECT_EQ(run.status, exit_code::DONE) << run.err;
  EXPECT_EQ(run.err, "skyvane-review: " + dir.file("flight.csv") +
                         ":5: note: the last line stops short (6 of 31 cells, no line end), as "
                         "when the recording ended mid-row; it is left out\n");
  const auto parsed = test::FlatJson::parse(run.out);
  ASSERT_TRUE(parsed.has_value()) << run.out;
  ASSERT_EQ(parsed->size(), 2U);
  // Tells a null from a missing key: a key that is there with null gives nullopt quietly, while a
  // key that is not there also fails the test. Without that, the check for no distance in flight 2
  // would pass on a misspelt key.
  auto value = [&](std::size_t flight, std::string_view key) -> std::optional<double> {
    for (const auto& [k, v] : (*parsed)[flight]) {
      if (k == key) return v;
    }
    ADD_FAILURE() << "no " << key;
    return std::nullopt;
  };
  EXPECT_EQ(value(0, "flight"), 1.0);
  EXPECT_EQ(value(0, "rows"), 2.0);
  EXPECT_EQ(value(0, "duration_s"), 0.5);
  EXPECT_EQ(value(0, "distance_flown_m"), 6.0);
  // The second row's speed is NaN and must not count, which leaves 4.5 from the first row.
  EXPECT_EQ(value(0, "top_speed_mps"), 4.5);
  // Compared exactly, not within a tolerance. A value such as 15.1 has no exact binary form, so
  // these checks hold only while the JSON is written with enough digits to read back as the same
  // double.
  EXPECT_EQ(value(0, "top_speed_kmh"), 4.5 * 3.6);
  EXPECT_EQ(value(1, "flight"), 2.0);
  EXPECT_EQ(value(1, "rows"), 1.0);
  // One row has no second position to measure to, so the distance is null rather than 0.
  EXPECT_EQ(value(1, "distance_flown_m"), std::nullopt);
  EXPECT_EQ(value(1, "max_altitude_m"), 2.25);
  EXPECT_EQ(value(1, "min_voltage_v"), 15.1);
}

TEST(SkyvaneReviewProgram, SummaryTable) {
  TempDir dir;
  test::write_bytes(dir.path() / "flight.csv", recording());
  const auto run = run_program(PROGRAM, {"--summary", dir.file("flight.csv")});
  EXPECT_EQ(run.status, exit_code::DONE) << run.err;
  // A header line and one line for each of the two flights; the cut row adds none.
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
  EXPECT_TRUE(run.out.starts_with("flight  rows")) << run.out;
  EXPECT_NE(run.out.find("\n     2     1 "), std::string::npos) << run.out;
}

TEST(SkyvaneReviewProgram, ExitStatusAndMessage) {
  TempDir dir;
  test::write_bytes(dir.path() / "flight.csv", recording());
  test::write_bytes(dir.path() / "other.csv", "a,b,c\n1,2,3\n");
  // err_has is searched for in the message, and an empty one is found in any text, so for --help
  // only the status counts. The two command lines without a task are tried only in a build without
  // the window, where they are refused.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  } cases[] = {
    {{"--help"}, exit_code::DONE, ""},
#if !defined(SKYVANE_REVIEW_WINDOW)
    {{}, exit_code::USAGE, "this skyvane-review is built without its window"},
    {{dir.file("flight.csv")}, exit_code::USAGE, "this skyvane-review is built without its window"},
#endif
    {{"--summary"}, exit_code::USAGE, "skyvane-review: --summary needs a CSV file"},
    {{"--summary", "--colour", dir.file("flight.csv")},
     exit_code::USAGE,
     "unknown option \"--colour\""},
    {{"--summary", dir.file("missing.csv")},
     exit_code::UNREADABLE,
     dir.file("missing.csv") + ": cannot open"},
    {{"--summary", dir.path().string()}, exit_code::UNREADABLE, "is a directory"},
    {{"--summary", "--json", dir.file("other.csv")},
     exit_code::NOT_SKYVANE_CSV,
     dir.file("other.csv") + ":1: not a Skyvane CSV: header column 1 is \"a\""},
  };
  for (const Case& c : cases) {
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    if (c.status != exit_code::DONE) {
      EXPECT_EQ(run.out, "") << "nothing half-printed";
    }
  }
  // The help is read from standard output, and each option is looked for together with its
  // arguments, so a changed argument form fails here as well.
  const std::string help = run_program(PROGRAM, {"--help"}).out;
  for (const char* option :
       {"--summary", "--laps", "--compare REF OTHER", "--compare-with OTHER.csv",
        "--gate X1,Z1,X2,Z2", "--gates FILE.json", "--export-lap F.L --out LAP.csv"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The laps and a comparison come out as the core computes them from the same file.
class SkyvaneReviewLaps : public ::testing::Test {
 protected:
  // Reads the recording back with the core's own reader, so that the tests can compute the
  // expected laps from the very bytes the program gets. No gates file is written here: a test that
  // wants the course found beside course.csv has to write it, and others rely on its absence.
  void SetUp() override {
    test::write_bytes(dir.path() / "course.csv", test::course_csv_text());
    const CsvRead read = read_skyvane_csv(dir.path() / "course.csv");
    // Stops before std::get, which would throw if the read had given an error instead of a
    // recording.
    ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read));
    csv = std::get<SkyvaneCsv>(read);
  }
  // Gives the form --gate takes, X1,Z1,X2,Z2. std::to_string writes six decimals, so a gate passes
  // through the command line unchanged only if its coordinates need no more than that; the tests
  // that compare output exactly with find_laps on course depend on it.
  std::string gate_text(const Gate& g) {
    return std::to_string(g.x1) + "," + std::to_string(g.z1) + "," + std::to_string(g.x2) + "," +
           std::to_string(g.z2);
  }

  TempDir dir;
  SkyvaneCsv csv;
  // The start/finish gate and one split, which cut each lap into two sectors.
  const GateSet course{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};
};

// The order of the --gate options matters: the first is the start/finish, the ones after it are
// splits.
TEST_F(SkyvaneReviewLaps, LapsAsJsonFromGatesOnTheCommandLine) {
  const auto run =
      run_program(PROGRAM, {"--laps", "--json", "--gate", gate_text(course.start_finish), "--gate",
                            gate_text(course.splits[0]), dir.file("course.csv")});
  EXPECT_EQ(run.status, exit_code::DONE) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole output must equal what the core writes for the same file and gates. As the expected
  // text comes from the same functions, a mistake in them would show on both sides; the literal
  // figures below are there to catch that. Lap 1.2 has sectors of 8 s and 19 s, 27 s in all, and
  // holds both best sectors, so the theoretical best is 27 s too.
  EXPECT_EQ(run.out, laps_json(find_laps(csv, course)));
  for (const char* key :
       {"\"laps\": [", "\"flight\": 1, \"lap\": 2", "\"time_s\": 27", "\"sectors_s\": [8, 19]",
        "\"best_lap\": \"1.2\"", "\"best_sectors\": [8, 19]", "\"theoretical_best_s\": 27"}) {
    EXPECT_NE(run.out.find(key), std::string::npos) << key << " in\n" << run.out;
  }
}

TEST_F(SkyvaneReviewLaps, GatesFileBesideTheRecordingIsFound) {
  // The name is the recording's stem with .gates.json. With it in place the output must be the
  // same as with these gates on the command line.
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", course).has_value());
  const auto beside = run_program(PROGRAM, {"--laps", "--json", dir.file("course.csv")});
  EXPECT_EQ(beside.status, exit_code::DONE) << beside.err;
  EXPECT_EQ(beside.out, laps_json(find_laps(csv, course)));

  // Given gates win over the file beside: only the start/finish here, one sector a lap.
  const auto given = run_program(
      PROGRAM, {"--laps", "--gate", gate_text(course.start_finish), dir.file("course.csv")});
  EXPECT_EQ(given.status, exit_code::DONE) << given.err;
  // Without the split each lap is one sector, so S1 repeats the lap time. Had the file beside been
  // used or mixed in, there would be an S2 column.
  EXPECT_EQ(given.out,
            "flight  lap  lap time s    S1 s  top m/s  best\n"
            "     1    1      39.000  39.000    30.00\n"
            "     1    2      27.000  27.000    41.00  best\n"
            "best sectors:  27.000\n"
            "theoretical best: 27.000 s\n");
}

TEST_F(SkyvaneReviewLaps, CompareTheBestLapWithTheOther) {
  // This gates file is named g.json, not after the recording, so it counts only because --gates
  // names it.
  const GateSet start_only{course.start_finish, {}};
  ASSERT_FALSE(write_gates_file(dir.file("g.json"), start_only).has_value());
  const auto json = run_program(PROGRAM, {"--compare", "1.2", "1.1", "--json", "--gates",
                                          dir.file("g.json"), dir.file("course.csv")});
  EXPECT_EQ(json.status, exit_code::DONE) << json.err;
  const LapTable table = find_laps(csv, start_only);
  ASSERT_EQ(table.laps.size(), 2U);
  // The first label is the reference and the second the lap set against it. Laps are stored in the
  // order flown, so 1.2 is laps[1] and 1.1 is laps[0]; swapping them would turn the sign of the
  // delta.
  EXPECT_EQ(json.out, compare_json(compare_laps(csv, table.laps[1], csv, table.laps[0])));
  EXPECT_TRUE(json.out.starts_with("{\n  \"reference\": \"1.2\",\n  \"other\": \"1.1\",\n"))
      << json.out;
  // Both laps are timed from their own start, so the delta begins at 0. It ends at the difference
  // of the lap times, 39.000 - 27.000 = 12.000 s, which the first line of the text form gives at
  // 400 m.
  EXPECT_NE(json.out.find("\"delta_s\": [0, "), std::string::npos) << json.out;

  const auto text = run_program(
      PROGRAM, {"--compare", "1.2", "1.1", "--gates", dir.file("g.json"), dir.file("course.csv")});
  EXPECT_EQ(text.status, exit_code::DONE) << text.err;
  EXPECT_TRUE(
      text.out.starts_with("reference 1.2 (27.000 s), other 1.1 (39.000 s): at 400 m the "
                           "other lap is 12.000 s behind\n"))
      << text.out;
  EXPECT_NE(text.out.find("\n       100 "), std::string::npos) << "a line every 10 m\n" << text.out;
}

// With --compare-with the first label is looked up in the main recording and the second in the
// other one. Both files have a lap 1.1, and the times tell them apart: 39 s in course.csv, 40 s in
// other.csv.
TEST_F(SkyvaneReviewLaps, CompareWithALapOfAnotherRecording) {
  test::write_bytes(dir.path() / "other.csv", test::other_day_csv_text());
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", course).has_value());
  ASSERT_FALSE(write_gates_file(dir.path() / "other.gates.json", course).has_value());
  const CsvRead read = read_skyvane_csv(dir.path() / "other.csv");
  ASSERT_TRUE(std::holds_alternative<SkyvaneCsv>(read));
  const SkyvaneCsv& other_csv = std::get<SkyvaneCsv>(read);
  const LapTable other_laps = find_laps(other_csv, course);
  ASSERT_EQ(other_laps.laps.size(), 1U);
  const LapTable laps = find_laps(csv, course);

  // Each file with its own gates beside it, the same course.
  const auto json = run_program(PROGRAM, {"--compare", "1.2", "1.1", "--compare-with",
                                          dir.file("other.csv"), "--json", dir.file("course.csv")});
  EXPECT_EQ(json.status, exit_code::DONE) << json.err;
  // The reference is the main file's second lap, 27 s, and the other is the only lap of other.csv,
  // 40 s, which makes the 13.000 s of the text form.
  EXPECT_EQ(json.out, compare_json(compare_laps(csv, laps.laps[1], other_csv, other_laps.laps[0])));
  const auto text = run_program(PROGRAM, {"--compare", "1.2", "1.1", "--compare-with",
                                          dir.file("other.csv"), dir.file("course.csv")});
  EXPECT_EQ(text.status, exit_code::DONE) << text.err;
  EXPECT_TRUE(
      text.out.starts_with("reference 1.2 (27.000 s), other 1.1 of other.csv (40.000 s): "
                           "at 400 m the other lap is 13.000 s behind\n"))
      << text.out;
  // At the split, 100 m into the reference, the delta is the split times' difference:
  // 10 s into the other day's lap against 8 s.
  const auto split = text.out.find("\n       100 ");
  ASSERT_NE(split, std::string::npos) << text.out;
  // Cuts out the one table line: split is at the line end before it, so the text starts one
  // further on and runs up to the next line end. The search for the delta is then kept to the 100
  // m line, and the blanks around 2.000 keep it from matching part of a longer number such as
  // 12.000.
  const std::string line = text.out.substr(split + 1, text.out.find('\n', split + 1) - split - 1);
  EXPECT_NE(line.find(" 2.000 "), std::string::npos) << line;

  // A course drawn apart from the other file's: refused, unless gates given lay both on one.
  const GateSet moved{course.start_finish, {{95, 40, 105, 40}}};
  ASSERT_FALSE(write_gates_file(dir.path() / "other.gates.json", moved).has_value());
  const auto refused = run_program(PROGRAM, {"--compare", "1.2", "1.1", "--compare-with",
                                             dir.file("other.csv"), dir.file("course.csv")});
  EXPECT_EQ(refused.status, exit_code::USAGE);
  EXPECT_EQ(refused.err, "skyvane-review: --compare-with: " + dir.file("other.csv") +
                             " is of another course: its gates (other.gates.json) differ from "
                             "those of " +
                             dir.file("course.csv") +
                             " (course.gates.json); give --gate or --gates to lay both on one "
                             "course\n");
  EXPECT_EQ(refused.out, "");
  const auto given =
      run_program(PROGRAM, {"--compare", "1.2", "1.1", "--compare-with", dir.file("other.csv"),
                            "--gate", gate_text(course.start_finish), "--gate",
                            gate_text(course.splits[0]), "--json", dir.file("course.csv")});
  EXPECT_EQ(given.status, exit_code::DONE) << given.err;
  // other.gates.json still holds the moved split at this point. Getting the same bytes as the
  // first comparison proves that gates given on the command line replace the files beside both
  // recordings.
  EXPECT_EQ(given.out, json.out);
}

TEST_F(SkyvaneReviewLaps, CompareWithRefusesWhatItCannotUse) {
  test::write_bytes(dir.path() / "other.csv", test::other_day_csv_text());
  test::write_bytes(dir.path() / "plain.txt", "a,b\n");
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", course).has_value());
  // In the first case course.csv does have its gates beside it, but they are not carried over to
  // the other recording, which needs its own or gates given for both. A problem with the second
  // file gets the same status as it would with the main one.
  struct Case {
    std::string other;
    int status;
    std::string err;
  } cases[] = {
      {dir.file("other.csv"), exit_code::USAGE,
       "skyvane-review: no gates for " + dir.file("other.csv") +
           ": give --gate X1,Z1,X2,Z2 (start/finish first) or --gates FILE.json, or save them "
           "beside the recording as other.gates.json\n"},
      {dir.file("missing.csv"), exit_code::UNREADABLE, dir.file("missing.csv") + ": cannot open"},
      {dir.file("plain.txt"), exit_code::NOT_SKYVANE_CSV, "not a Skyvane CSV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    const auto run = run_program(
        PROGRAM, {"--compare", "1.2", "1.1", "--compare-with", c.other, dir.file("course.csv")});
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // A lap the other file does not have is named with the file.
  const auto missing =
      run_program(PROGRAM, {"--compare", "1.2", "1.2", "--compare-with", dir.file("other.csv"),
                            "--gates", dir.file("course.gates.json"), dir.file("course.csv")});
  // Lap 1.2 is in course.csv, so the reference is found; it is the second label that fails, as
  // other.csv has a single lap. The message therefore has to name the file, and it says "1 lap",
  // not "1 laps".
  EXPECT_EQ(missing.status, exit_code::USAGE);
  EXPECT_EQ(missing.err, "skyvane-review: --compare: there is no lap 1.2 in " +
                             dir.file("other.csv") + " (that file has 1 lap; see --laps)\n");
}

TEST_F(SkyvaneReviewLaps, NoGatesBadGatesAndUnknownLaps) {
  test::write_bytes(dir.path() / "bad.json", "{\"start_finish\": [1, 2, 3]}");
  // The recording itself is good, so the failure of this case can come only from the gates file
  // beside it. A broken file there is reported with its line and not passed over as if there were
  // no gates.
  test::write_bytes(dir.path() / "broken.csv", test::course_csv_text());
  test::write_bytes(dir.path() / "broken.gates.json", "not json");
  const std::string sf = gate_text(course.start_finish);
  // Trouble with gates counts as a wrong command line, even when a gates file cannot be opened:
  // none.json gives USAGE, while a missing recording gives UNREADABLE. The last case passes a
  // valid gate so that the missing recording is the only thing wrong.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  } cases[] = {
      {{"--laps", dir.file("course.csv")},
       exit_code::USAGE,
       "skyvane-review: no gates: give --gate"},
      {{"--compare", "1.1", "1.2", dir.file("course.csv")}, exit_code::USAGE, "no gates"},
      {{"--laps", "--gate", "1,2,3", dir.file("course.csv")},
       exit_code::USAGE,
       "skyvane-review: --gate: \"1,2,3\": expected four numbers X1,Z1,X2,Z2"},
      {{"--laps", "--gates", dir.file("bad.json"), dir.file("course.csv")},
       exit_code::USAGE,
       "bad.json:1: "},
      {{"--laps", "--gates", dir.file("none.json"), dir.file("course.csv")},
       exit_code::USAGE,
       "none.json: cannot open"},
      {{"--laps", dir.file("broken.csv")}, exit_code::USAGE, "broken.gates.json:1: "},
      {{"--compare", "1.2", "3.1", "--gate", sf, dir.file("course.csv")},
       exit_code::USAGE,
       "skyvane-review: --compare: there is no lap 3.1 (the file has 2 laps; see --laps)"},
      {{"--laps", "--gate", sf, dir.file("missing.csv")}, exit_code::UNREADABLE, "cannot open"},
  };
  for (const Case& c : cases) {
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << c.err_has << "\n" << run.err;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The lap as a file of its own: the recording's bytes for it, its course beside it, and
// the file compares as any recording of the course.
TEST_F(SkyvaneReviewLaps, ExportLapWritesItsRowsWithTheCourseBeside) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", course).has_value());
  // The blank in the output name is deliberate ground to cover: the path has to arrive as one
  // argument, and the name of the gates file is built from it.
  const auto run = run_program(
      PROGRAM, {"--export-lap", "1.2", "--out", dir.file("best lap.csv"), dir.file("course.csv")});
  EXPECT_EQ(run.status, exit_code::DONE) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  // The header and rows 4 to 9 (lines 6 to 11): from the corner before the start crossing
  // to the corner after the end crossing.
  const std::string source = test::course_csv_text();
  std::vector<std::string> lines;
  // Each piece keeps its line end, so that joining pieces gives back the source byte for byte. The
  // step to the next line relies on the text ending with a line end.
  for (std::size_t at = 0; at < source.size();) {
    const std::size_t end = source.find('\n', at) + 1;
    lines.push_back(source.substr(at, end - at));
    at = end;
  }
  ASSERT_EQ(lines.size(), 11U);
  std::string expected = lines[0];
  // Rows are counted from 0 and the header is lines[0], so row n is lines[n + 1]: rows 4 to 9 are
  // indices 5 to 10. The rows outside the two crossings have to be there, as a lap is found only
  // where the path goes through the gate at both ends.
  for (std::size_t line = 5; line <= 10; ++line) expected += lines[line];
  // Byte equality shows that the rows are copied as recorded, not parsed and written anew, which
  // could change digits.
  EXPECT_EQ(test::read_bytes(dir.path() / "best lap.csv"), expected);
  const auto gates = read_gates_file(dir.path() / "best lap.gates.json");
  ASSERT_TRUE(std::holds_alternative<GateSet>(gates));
  EXPECT_EQ(std::get<GateSet>(gates), course);

  // Alone in its file the lap is numbered 1.1 instead of 1.2, but its time and both sectors must
  // come out as before, which shows that the kept rows are enough to find the same crossings. The
  // gates come from the file the export wrote beside it.
  const auto laps = run_program(PROGRAM, {"--laps", dir.file("best lap.csv")});
  EXPECT_EQ(laps.status, exit_code::DONE) << laps.err;
  EXPECT_EQ(laps.out,
            "flight  lap  lap time s   S1 s    S2 s  top m/s  best\n"
            "     1    1      27.000  8.000  19.000    41.00  best\n"
            "best sectors:  8.000  19.000\n"
            "theoretical best: 27.000 s\n");
  // Here the 39 s lap is the reference and the exported 27 s lap the other, so the same 12.000 s
  // now reads "ahead".
  const auto compared = run_program(PROGRAM, {"--compare", "1.1", "1.1", "--compare-with",
                                              dir.file("best lap.csv"), dir.file("course.csv")});
  EXPECT_EQ(compared.status, exit_code::DONE) << compared.err;
  EXPECT_TRUE(compared.out.starts_with(
      "reference 1.1 (39.000 s), other 1.1 of best lap.csv (27.000 s): at 400 m the other lap "
      "is 12.000 s ahead\n"))
      << compared.out;
}

TEST_F(SkyvaneReviewLaps, ExportLapSaysWhatStopsIt) {
  test::write_bytes(dir.path() / "bare.csv", test::course_csv_text());
  test::write_bytes(dir.path() / "plain.txt", "a,b\n");
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", course).has_value());
  // Taken after the files are set up and before the first run, so that each case can be checked
  // against it: a refused export may leave neither the lap, nor its gates file, nor a new folder
  // for the path under "gone".
  const auto before = test::entries_under(dir.path());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  } cases[] = {
      {{"--export-lap", "3.1", "--out", dir.file("l.csv"), dir.file("course.csv")},
       exit_code::USAGE,
       "skyvane-review: --export-lap: there is no lap 3.1 (the file has 2 laps; see --laps)\n"},
      {{"--export-lap", "1.1", "--out", dir.file("l.csv"), dir.file("bare.csv")},
       exit_code::USAGE,
       "skyvane-review: no gates: give --gate"},
      {{"--export-lap", "1.1", "--out", dir.file("l.csv"), dir.file("missing.csv")},
       exit_code::UNREADABLE,
       dir.file("missing.csv") + ": cannot open"},
      {{"--export-lap", "1.1", "--out", dir.file("l.csv"), dir.file("plain.txt")},
       exit_code::NOT_SKYVANE_CSV,
       "not a Skyvane CSV"},
      {{"--export-lap", "1.1", "--out", (dir.path() / "gone" / "l.csv").string(),
        dir.file("course.csv")},
       exit_code::UNWRITABLE,
       "skyvane-review: " + (dir.path() / "gone" / "l.csv").string() + ": cannot write: "},
      {{"--export-lap", "1.1", "--out", dir.file("course.csv"), dir.file("course.csv")},
       exit_code::UNWRITABLE,
       "course.csv: is the recording the lap is taken from; choose another file\n"},
      {{"--export-lap", "1.1", dir.file("course.csv")},
       exit_code::USAGE,
       "skyvane-review: --export-lap needs --out LAP.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err_has);
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::entries_under(dir.path()), before) << "nothing written";
  }
  // The list of entries would not show a file written over in place. The case that names the
  // recording as its own output needs this look at the contents.
  EXPECT_EQ(test::read_bytes(dir.path() / "course.csv"), test::course_csv_text());
}

#if defined(SKYVANE_REVIEW_WINDOW)
// --report draws the window's pages without showing it, with no display needed.
TEST(SkyvaneReviewProgram, ReportWithoutAWindow) {
  TempDir dir;
  test::write_bytes(dir.path() / "flight.csv", recording());
  test::write_bytes(dir.path() / "other.csv", "a,b,c\n1,2,3\n");
  // An empty written means that no report is expected. The two forms --report FILE and
  // --report=FILE are both tried, and the ending of the name selects the format, with any other
  // ending refused.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
    std::string written;  // the report, when one is made
    // The file's signature, so that a PDF under a .png name would fail. In "\x89PNG" the escape
    // ends before the P, as P is no hex digit.
    std::string starts;   // its first bytes
  } cases[] = {
      {{"--report", dir.file("r.pdf"), dir.file("flight.csv")},
       exit_code::DONE,
       "it is left out",
       dir.file("r.pdf"),
       "%PDF"},
      {{"--report=" + dir.file("r.png"), dir.file("flight.csv")},
       exit_code::DONE,
       "",
       dir.file("r.png"),
       "\x89PNG"},
      {{"--report", dir.file("r.txt"), dir.file("flight.csv")},
       exit_code::USAGE,
       "--report writes a .pdf or a .png file",
       "",
       ""},
      {{"--report", dir.file("r.pdf")}, exit_code::USAGE, "--report needs a CSV file", "", ""},
      {{"--report", dir.file("m.pdf"), dir.file("missing.csv")},
       exit_code::UNREADABLE,
       dir.file("missing.csv") + ": cannot open",
       "",
       ""},
      {{"--report", dir.file("o.pdf"), dir.file("other.csv")},
       exit_code::NOT_SKYVANE_CSV,
       dir.file("other.csv") + ":1: not a Skyvane CSV",
       "",
       ""},
  };
  for (const Case& c : cases) {
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    if (!c.written.empty()) {
      const std::string bytes = test::read_bytes(c.written);
      EXPECT_TRUE(bytes.starts_with(c.starts)) << c.written;
      EXPECT_GT(bytes.size(), 1000U) << c.written;
    }
  }
  // One list for all the runs: m.pdf, o.pdf and r.txt must be missing, so a report is not started
  // before the recording has been read and the name accepted.
  EXPECT_EQ(test::entries_under(dir.path()),
            (std::set<std::string>{"flight.csv", "other.csv", "r.pdf", "r.png"}))
      << "no report for a failed run";
}

// A short name for the page counter, which takes the bytes of a PDF and not its path.
constexpr auto pages = test::pdf_pages;

// A report does not need gates: without them it has the flight's page only, and with them a page
// of laps follows. Gates that were asked for by name but cannot be read do stop it, before the
// file is created.
TEST_F(SkyvaneReviewLaps, ReportWithGatesHasAPageOfLapsAndBadGatesStopIt) {
  const auto with = run_program(PROGRAM, {"--report", dir.file("laps.pdf"), "--gate",
                                          gate_text(course.start_finish), dir.file("course.csv")});
  EXPECT_EQ(with.status, exit_code::DONE) << with.err;
  EXPECT_EQ(pages(test::read_bytes(dir.path() / "laps.pdf")), 2U);
  const auto without =
      run_program(PROGRAM, {"--report", dir.file("plain.pdf"), dir.file("course.csv")});
  EXPECT_EQ(without.status, exit_code::DONE) << without.err;
  EXPECT_EQ(pages(test::read_bytes(dir.path() / "plain.pdf")), 1U);

  const auto bad = run_program(PROGRAM, {"--report", dir.file("bad.pdf"), "--gates",
                                         dir.file("none.json"), dir.file("course.csv")});
  EXPECT_EQ(bad.status, exit_code::USAGE);
  EXPECT_NE(bad.err.find("none.json: cannot open"), std::string::npos) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.pdf"));
}

// A gates file beside the recording that holds nothing is no course: the report has no
// laps. One that holds something else than gates still stops it, with its line.
TEST_F(SkyvaneReviewLaps, ReportBesideAnEmptyGatesFileHasNoLaps) {
  // A pages value of 0 stands for no report at all. Blanks and line ends alone count as holding
  // nothing, just like a file of zero bytes.
  struct Case {
    const char* name;
    std::string gates;
    int status;
    std::size_t pages;
    std::string err_has;
  };
  const Case cases[] = {
      {"empty", "", exit_code::DONE, 1, ""},
      {"blank lines", "  \n\r\n\t\n", exit_code::DONE, 1, ""},
      {"cut short", "{\n  \"start_finish\"", exit_code::USAGE, 0, "course.gates.json:"},
      {"not JSON", "gates\n", exit_code::USAGE, 0, "course.gates.json:1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_bytes(dir.path() / "course.gates.json", c.gates);
    const auto report = dir.path() / "beside.pdf";
    // The cases share one report path, so the last report has to go first; otherwise a case that
    // should write none would find the one before it. Removing a file that is not there is no
    // error.
    std::filesystem::remove(report);
    const auto run = run_program(PROGRAM, {"--report", report.string(), dir.file("course.csv")});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    if (c.pages > 0) {
      EXPECT_EQ(pages(test::read_bytes(report)), c.pages);
    } else {
      EXPECT_FALSE(std::filesystem::exists(report));
    }
  }
  // --laps reads the same file the same way: no gates is a wrong command line there.
  test::write_bytes(dir.path() / "course.gates.json", "");
  const auto laps = run_program(PROGRAM, {"--laps", dir.file("course.csv")});
  EXPECT_EQ(laps.status, exit_code::USAGE);
  EXPECT_NE(laps.err.find("no gates"), std::string::npos) << laps.err;
}

// Neither recording has gates beside it, and both hold the same bytes. The different page counts
// can thus come only from where the file lies: the library's course is taken for a recording
// inside its folder, subfolders included, and not for one outside.
TEST_F(SkyvaneReviewLaps, ReportWithTheLibraryTakesTheCourseItMatched) {
  const auto library = dir.path() / "library";
  std::filesystem::create_directories(library / "day 1");
  ASSERT_FALSE(write_gates_file(library / "Bando.gates.json", course).has_value());
  test::write_bytes(library / "day 1" / "course.csv", test::course_csv_text());
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::size_t pages;  // a page of laps after the flight's on the library's course
    bool said;
  };
  const Case cases[] = {
      {"in the library", library / "day 1" / "course.csv", 2, true},
      {"outside it", dir.path() / "course.csv", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = dir.path() / (std::string(c.name) + ".pdf");
    const auto run = run_program(
        PROGRAM, {"--report", out.string(), "--library", library.string(), c.file.string()});
    EXPECT_EQ(run.status, exit_code::DONE) << run.err;
    EXPECT_EQ(pages(test::read_bytes(out)), c.pages);
    // Both sides are bools: whether the note was found, and whether it was due. The case outside
    // the library so also checks that no course is named when none was used.
    EXPECT_EQ(run.err.find("on the library's course Bando") != std::string::npos, c.said)
        << run.err;
  }
}
#endif

}  // namespace
}  // namespace skyvane::review
