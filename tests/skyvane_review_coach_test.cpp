// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review --coach as a user runs it: a worked pair of laps in real files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/gate.h"
#include "analysis/gates_file.h"
#include "tests/support/coached_pair.h"
#include "tests/support/json_tree.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/review/review_options.h"

namespace skyvane::review {
namespace {

using test::run_program;
using test::TempDir;

// The macro has no fallback here, so the build has to define it as the program to start. The tests
// hand it to run_program and judge only the status, the two output streams and the files left
// behind.
const std::string PROGRAM = SKYVANE_REVIEW_PROGRAM;

// googletest builds a new fixture for each test, so no test sees another's files. The recording
// and its gates share the stem "pair", which is how the program finds the course without --gate or
// --gates.
class SkyvaneReviewCoach : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_bytes(dir.path() / "pair.csv", test::coached_csv_text());
    // write_gates_file gives back a value only when it fails, hence ASSERT_FALSE. A fatal failure
    // in SetUp keeps the test body from running without a course.
    ASSERT_FALSE(write_gates_file(dir.path() / "pair.gates.json", test::COACHED_COURSE));
  }
  TempDir dir;
};

// The four ways to name a reference must give the same figures, because lap 1.1 is the faster lap
// and lap 2.1 gains on it in no sector, so the theoretical best is lap 1.1 as well. Only the kind
// and the wording of the reference differ from case to case.
TEST_F(SkyvaneReviewCoach, JsonAgainstEachReference) {
  // Metres over metres a second: the extra path of the wide turn turned into lost time. The text
  // output shows this share as +0.140 s in S2, which is 2.8 m at 20 m/s.
  const double wide_s = test::WIDE_EXTRA_M / 20.0;
  struct Case {
    std::vector<std::string> against;
    std::string kind, reference;
  } cases[] = {
      {{}, "session", "the session's best (lap 1.1)"},
      {{"--against", "session"}, "session", "the session's best (lap 1.1)"},
      {{"--against", "1.1"}, "lap", "lap 1.1"},
      {{"--against", "theoretical"}, "theoretical", "the theoretical best"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> args{"--coach", "2.1", "--json"};
    args.insert(args.end(), c.against.begin(), c.against.end());
    args.push_back(dir.file("pair.csv"));
    const auto run = run_program(PROGRAM, args);
    ASSERT_EQ(run.status, exit_code::DONE) << run.err;
    EXPECT_EQ(run.err, "");
    const auto json = test::JsonReader::parse(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ((*json)["against"].string, c.kind);
    EXPECT_EQ((*json)["reference"].string, c.reference);
    EXPECT_NEAR((*json)["delta_s"].number, test::SLOW_LOST_S + wide_s, 1e-6);
    const auto& sectors = (*json)["sectors"].array;
    ASSERT_EQ(sectors.size(), 4U);
    // The sector deltas have to add up to the lap's delta, so no time is lost or counted twice
    // between sectors; the tolerance leaves room for floating-point rounding only.
    double sum = 0.0;
    for (const auto& s : sectors) sum += s["delta_s"].number;
    EXPECT_NEAR(sum, (*json)["delta_s"].number, 1e-12);
    const auto& places = (*json)["places"].array;
    // Places are ordered by time lost, not by where they lie on the lap: S4 with 0.25 s comes
    // before S2 with 0.14 s. S1 and S3 lose nothing and give no place.
    ASSERT_EQ(places.size(), 2U);
    EXPECT_EQ(places[0]["sector"].string, "S4");
    EXPECT_NEAR(places[0]["time_lost_s"].number, test::SLOW_LOST_S, 1e-3);
    EXPECT_TRUE(places[0]["reasons"]["lift"].boolean);
    EXPECT_EQ(places[1]["sector"].string, "S2");
    EXPECT_NEAR(places[1]["reasons"]["wider_m"].number, test::WIDE_EXTRA_M, 0.15);
    EXPECT_GT(places[1]["distance_m"].number, places[1]["from_m"].number);
    EXPECT_TRUE((*json)["sentence"].string.starts_with("0.39 s behind " + c.reference + "; 0.25 s"))
        << (*json)["sentence"].string;
    // Consistency is over the laps of the recording, so it counts both whatever the reference is.
    EXPECT_EQ((*json)["consistency"]["laps"]["count"].number, 2.0);
  }
}

TEST_F(SkyvaneReviewCoach, TextSaysTheLapThenEachPlace) {
  const auto run = run_program(PROGRAM, {"--coach", "2.1", dir.file("pair.csv")});
  ASSERT_EQ(run.status, exit_code::DONE) << run.err;
  EXPECT_TRUE(run.out.starts_with("Lap 2.1: 0.39 s behind the session's best (lap 1.1); "))
      << run.out;
  EXPECT_NE(run.out.find("\n1. S4, 20 m after S3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n2. S2, "), std::string::npos) << run.out;
  // A sector without loss is printed without a sign and a loss with a plus. The line end in the
  // pattern makes S4 the last sector of the row.
  EXPECT_NE(run.out.find("sectors:  S1 0.000 s  S2 +0.140 s  S3 0.000 s  S4 +0.250 s\n"),
            std::string::npos)
      << run.out;
  // With two laps the spread is their difference, 0.140 + 0.250 = 0.390 s.
  EXPECT_NE(run.out.find("\nconsistency: 2 laps, spread 0.390 s"), std::string::npos) << run.out;
}

// The personal best from the library: the reference lap in a recording of its own.
TEST_F(SkyvaneReviewCoach, AgainstThePersonalBestOfTheLibrary) {
  // Neither recording has a gates file of its own name, so the course can come only from
  // Square.gates.json in the library. Each file holds one of the pair's two laps, which is
  // therefore lap 1.1 in both, and the delta must be the same as within one file. No --against is
  // given: --library alone selects "pb".
  TempDir library;
  ASSERT_FALSE(write_gates_file(library.path() / "Square.gates.json", test::COACHED_COURSE));
  test::write_bytes(library.path() / "best.csv", test::coached_csv_text(true, false));
  test::write_bytes(library.path() / "today.csv", test::coached_csv_text(false, true));
  const auto run = run_program(
      PROGRAM, {"--coach", "1.1", "--library", library.str(), "--json", library.file("today.csv")});
  ASSERT_EQ(run.status, exit_code::DONE) << run.err;
  const auto json = test::JsonReader::parse(run.out);
  ASSERT_TRUE(json) << run.out;
  EXPECT_EQ((*json)["against"].string, "pb");
  EXPECT_EQ((*json)["reference"].string, "the personal best (lap 1.1 in best.csv)");
  EXPECT_NEAR((*json)["delta_s"].number, test::SLOW_LOST_S + test::WIDE_EXTRA_M / 20.0, 1e-6);
  EXPECT_EQ((*json)["places"].array.size(), 2U);

  // The best lap itself is set against the next best: here the slower lap.
  const auto best = run_program(
      PROGRAM, {"--coach", "1.1", "--library", library.str(), library.file("best.csv")});
  ASSERT_EQ(best.status, exit_code::DONE) << best.err;
  EXPECT_TRUE(best.out.starts_with("Lap 1.1: 0.39 s ahead of the next best (lap 1.1 in today.csv)"))
      << best.out;
}

TEST_F(SkyvaneReviewCoach, RefusedWithItsStatus) {
  test::write_bytes(dir.path() / "one.csv", test::coached_csv_text(true, false));
  ASSERT_FALSE(write_gates_file(dir.path() / "one.gates.json", test::COACHED_COURSE));
  test::write_bytes(dir.path() / "plain.csv", test::coached_csv_text());
  TempDir empty;
  // An empty err means that the message is not compared, only the status, as for the missing file.
  // The case with the empty library shows that gates beside the recording do not help there:
  // --library asks for the personal best, and that needs a course in the library.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--coach", "3.1", dir.file("pair.csv")},
       exit_code::USAGE,
       "skyvane-review: --coach: there is no lap 3.1 (the file has 2 laps; see --laps)\n"},
      {{"--coach", "2.1", "--against", "1.4", dir.file("pair.csv")},
       exit_code::USAGE,
       "skyvane-review: --against: there is no lap 1.4 (the file has 2 laps; see --laps)\n"},
      {{"--coach", "1.1", dir.file("one.csv")},
       exit_code::USAGE,
       "skyvane-review: --against session: lap 1.1 is the file's only lap: there is none to "
       "set it against\n"},
      {{"--coach", "1.1", dir.file("plain.csv")},
       exit_code::USAGE,
       "skyvane-review: no gates: give --gate X1,Z1,X2,Z2 (start/finish first) or --gates "
       "FILE.json, or save them beside the recording as plain.gates.json\n"},
      {{"--coach", "1.1", dir.file("missing.csv")}, exit_code::UNREADABLE, ""},
      {{"--coach", "2.1", "--library", empty.str(), dir.file("pair.csv")},
       exit_code::USAGE,
       "skyvane-review: --against pb: the recording's course is not in the library at " +
           empty.str() + ": no course there has these gates\n"},
      {{"--coach", "2.1", "--against", "pb", dir.file("pair.csv")},
       exit_code::USAGE,
       "skyvane-review: --against pb needs --library DIR, the folder the personal best is in\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    // A refusal leaves standard output empty, so a script reading it never takes part of an answer
    // for a whole one.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace skyvane::review
