// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "library/count_text.h"
#include "library/course_best.h"
#include "library/course_match.h"
#include "library/library_decisions.h"
#include "library/library_index.h"
#include "library/library_report.h"
#include "library/recording_course.h"
#include "tests/support/json_tree.h"
#include "tests/support/library_result.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

using test::answer;
using test::FlightPlan;
using test::kept;
using test::RecordingText;
using test::SquareLap;
using test::TempDir;
namespace fs = std::filesystem;

// Course A round the square at x = 0, course B round the one at x = 1000.
constexpr double A_X = 0.0;
constexpr double B_X = 1000.0;

std::unique_ptr<LibraryIndex> open_index(const fs::path& folder) {
  auto opened = LibraryIndex::open(folder);
  if (auto* error = std::get_if<LibraryError>(&opened)) {
    ADD_FAILURE() << error->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<LibraryIndex>>(opened));
}

LibraryUpdate update(LibraryIndex& index) {
  auto updated = index.update();
  if (auto* error = std::get_if<LibraryError>(&updated)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<LibraryUpdate>(updated);
}

void write_courses(const TempDir& dir) {
  fs::create_directories(dir.path() / "courses");
  ASSERT_FALSE(write_gates_file(dir.path() / "courses" / "A.gates.json", test::square_course(A_X)));
  ASSERT_FALSE(write_gates_file(dir.path() / "courses" / "B.gates.json", test::square_course(B_X)));
}

// The course of each flight of `file`, "" for an unmatched one, read from the index.
std::vector<std::string> courses_of_flights(const LibraryIndex& index, const std::string& file,
                                            std::size_t flights) {
  std::vector<std::string> courses(flights);
  for (const auto& course : answer(index.courses())) {
    for (const auto& lap : answer(index.course_laps(course.name))) {
      if (lap.place.file == file) courses.at(lap.place.flight - 1) = course.name;
    }
  }
  return courses;
}

TEST(CourseMatch, GatesCrossedInOrder) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> times;
    bool flies;
    std::size_t flown;  // gates crossed in order before the first one missed
  };
  const Case cases[] = {
      {"start/finish then the split", {{1}, {2}}, true, 2},
      {"the split only before start/finish", {{2}, {1}}, false, 1},
      {"a later start/finish does not hide an earlier one", {{1, 5}, {3}}, true, 2},
      {"the split flown again after a late start", {{5}, {1, 6}}, true, 2},
      {"a gate never crossed", {{3}, {}}, false, 1},
      {"start/finish never crossed", {{}, {1}}, false, 0},
      {"a course of start/finish alone", {{3}}, true, 1},
      {"three gates, the last too early", {{1}, {4}, {2, 3}}, false, 2},
      {"the same moment is not after", {{2}, {2}}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flies_gates_in_order(c.times), c.flies);
    EXPECT_EQ(gates_flown_in_order(c.times), c.flown);
  }
}

// Why a flight is on no course, from how many gates of each course it flew in order:
// course A has one split (two gates), B two splits (three gates).
TEST(CourseMatch, WhyAFlightIsOnNoCourse) {
  const std::vector<LibraryCourse> both{{"A", test::square_course(A_X)},
                                        {"B", {{0, 0, 1, 0}, {{2, 0, 3, 0}, {4, 0, 5, 0}}}}};
  struct Case {
    const char* name;
    std::vector<LibraryCourse> courses;
    std::vector<std::size_t> flown;
    std::optional<std::size_t> course;  // the one it is on, else why not
    NoCourse why;
    std::string text;
  };
  const Case cases[] = {
      {"a library without courses",
       {},
       {},
       {},
       {NoCourseKind::no_courses, {}, 0},
       "the library has no course"},
      {"a crash before any start",
       both,
       {0, 0},
       {},
       {NoCourseKind::start_not_crossed, {"A", "B"}, 0},
       "never crossed the start/finish of any of its 2 courses"},
      {"the one course's start never crossed",
       {both[0]},
       {0},
       {},
       {NoCourseKind::start_not_crossed, {"A"}, 0},
       "never crossed the start/finish of A"},
      {"started A, missed its split",
       both,
       {1, 0},
       {},
       {NoCourseKind::gate_missed, {"A"}, 1},
       "missed split 1 of A"},
      {"closest to B, missed its second split",
       both,
       {1, 2},
       {},
       {NoCourseKind::gate_missed, {"B"}, 2},
       "missed split 2 of B"},
      {"as close to both: the first named",
       both,
       {1, 1},
       {},
       {NoCourseKind::gate_missed, {"A"}, 1},
       "missed split 1 of A"},
      {"every gate of both",
       both,
       {2, 3},
       {},
       {NoCourseKind::several_courses, {"A", "B"}, 0},
       "flies every gate of 2 courses: A, B"},
      {"A whole, B all but its last split", both, {2, 2}, 0, {}, ""},
      {"B only", both, {1, 3}, 1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = course_of_flight(c.courses, c.flown);
    if (c.course) {
      ASSERT_TRUE(std::holds_alternative<std::size_t>(found));
      EXPECT_EQ(std::get<std::size_t>(found), *c.course);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<NoCourse>(found));
    EXPECT_EQ(std::get<NoCourse>(found), c.why);
    EXPECT_EQ(no_course_text(std::get<NoCourse>(found)), c.text);
  }
}

TEST(CountText, OneAndMany) {
  struct Case {
    std::size_t n;
    std::string one;
    std::string many;  // empty: the noun with an "s"
    std::string text;
  };
  const Case cases[] = {
      {0, "course", "", "0 courses"},
      {1, "course", "", "1 course"},
      {2, "course", "", "2 courses"},
      {1, "lap", "", "1 lap"},
      {21, "lap", "", "21 laps"},
      {1, "file could not be read", "files could not be read", "1 file could not be read"},
      {4, "file could not be read", "files could not be read", "4 files could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.many.empty() ? count_text(c.n, c.one) : count_text(c.n, c.one, c.many), c.text);
  }
}

// The theoretical best beside the laps flown: "never flown whole" only when it is faster
// than every lap; with one sector, or its best sectors all in one lap, it is the personal
// best itself.
TEST(CourseFigures, TheTheoreticalBestSaysWhetherItWasFlownWhole) {
  auto lap = [](std::size_t n, double time, std::vector<std::optional<double>> sectors) {
    LibraryLap l;
    l.place = {"f.csv", 1, n};
    l.time_s = time;
    l.sectors_s = std::move(sectors);
    return l;
  };
  struct Case {
    const char* name;
    std::size_t sectors;
    std::vector<LibraryLap> laps;
    double best;
    TheoreticalBest kind;
    std::string text;
  };
  const Case cases[] = {
      {"one sector",
       1,
       {lap(1, 30, {30}), lap(2, 25, {25})},
       25,
       TheoreticalBest::one_sector,
       "the personal best itself: the course has one sector"},
      {"two sectors flown whole in one lap (sums a bit off in the last bits)",
       2,
       {lap(1, 30, {10, 20}), lap(2, 25.3, {8.1, 17.2})},
       8.1 + 17.2,
       TheoreticalBest::flown_whole,
       "the personal best itself: its sectors are each the best"},
      {"not flown whole",
       2,
       {lap(1, 30, {7, 23}), lap(2, 25, {9, 16})},
       23,
       TheoreticalBest::never_flown_whole,
       "never flown whole: the best of each sector"},
      {"the personal best missed its split",
       2,
       {lap(1, 25, {9, {}}), lap(2, 30, {10, 20})},
       29,
       TheoreticalBest::beaten,
       "slower than the personal best, a lap that missed a split"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CourseFigures f = course_figures(c.laps, c.sectors);
    ASSERT_TRUE(f.theoretical_best_s);
    EXPECT_EQ(*f.theoretical_best_s, c.best);
    EXPECT_EQ(f.theoretical_best, c.kind);
    EXPECT_EQ(theoretical_best_text(f), c.text);
  }
}

// Runs of three are laps n, n + 1 and n + 2 of one flight, all valid: never across a
// reset, over a lap number left unused, or through a lap that does not count.
TEST(CourseFigures, BestThreeConsecutiveStaysInOneFlightAndOnValidLaps) {
  auto lap = [](std::size_t flight, std::size_t n, double time, bool excluded = false) {
    LibraryLap l;
    l.place = {"f.csv", flight, n};
    l.time_s = time;
    l.excluded = excluded;
    return l;
  };
  struct Case {
    const char* name;
    std::vector<LibraryLap> laps;
    std::optional<double> best;
    LapPlace first;
  };
  const Case cases[] = {
      {"not across a reset: 20 + 20 | 20 would be 60",
       {lap(1, 1, 20), lap(1, 2, 20), lap(2, 1, 20), lap(2, 2, 30), lap(2, 3, 30)},
       80.0,
       {"f.csv", 2, 1}},
      {"not over a lap number left unused", {lap(1, 1, 20), lap(1, 2, 21), lap(1, 4, 22)}, {}, {}},
      {"not through an excluded lap",
       {lap(1, 1, 20), lap(1, 2, 19, true), lap(1, 3, 20), lap(1, 4, 24), lap(1, 5, 25)},
       69.0,
       {"f.csv", 1, 3}},
      {"not through a lap under half the median",
       {lap(1, 1, 20), lap(1, 2, 5), lap(1, 3, 20), lap(1, 4, 21), lap(1, 5, 22)},
       63.0,
       {"f.csv", 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CourseFigures f = course_figures(c.laps, 1);
    ASSERT_EQ(f.best_3_consecutive.has_value(), c.best.has_value());
    if (!c.best) continue;
    EXPECT_EQ(f.best_3_consecutive->time_s, *c.best);
    EXPECT_EQ(f.best_3_consecutive->place, c.first);
  }
}

// One recording with four flights: on A, on B, on both, on neither; only the first two
// have a course. A recording beside its own gates file takes them for every flight.
TEST(LibraryIndex, MatchesEachFlightToTheOneCourseItFlies) {
  TempDir dir;
  write_courses(dir);
  fs::create_directories(dir.path() / "2026" / "march");
  test::write_bytes(dir.path() / "2026" / "march" / "four.csv",
                    RecordingText()
                        .flight({.laps = {{30, 10}}, .x = A_X})
                        .flight({.laps = {{40, 10}}, .x = B_X})
                        .flight({.laps = {{31, 10}}, .x = A_X, .then_x = B_X})
                        .flight({.laps = {}, .hover = true})
                        .text());
  // Beside its gates, which are B's: even the flight round A is taken as B (and finds
  // no lap there). Beside gates of no course of the library: a course named by the file.
  const std::string on_a = RecordingText().flight({.laps = {{33, 11}}, .x = A_X}).text();
  test::write_bytes(dir.path() / "told.csv", on_a);
  ASSERT_FALSE(write_gates_file(dir.path() / "told.gates.json", test::square_course(B_X)));
  test::write_bytes(dir.path() / "own.csv",
                    RecordingText().flight({.laps = {{35, 12}}, .x = 500}).text());
  ASSERT_FALSE(write_gates_file(dir.path() / "own.gates.json", test::square_course(500)));

  auto index = open_index(dir.path());
  ASSERT_TRUE(index);
  EXPECT_EQ(update(*index).read, 3u);

  EXPECT_EQ(courses_of_flights(*index, "2026/march/four.csv", 4),
            (std::vector<std::string>{"A", "B", "", ""}));
  const auto unmatched = answer(index->unmatched());
  ASSERT_EQ(unmatched.size(), 2u);
  EXPECT_EQ(unmatched[0].file, "2026/march/four.csv");
  EXPECT_EQ(unmatched[0].flight, 3u);
  EXPECT_EQ(unmatched[0].why, (NoCourse{NoCourseKind::several_courses, {"A", "B"}, 0}));
  EXPECT_EQ(unmatched[1].flight, 4u);
  EXPECT_EQ(unmatched[1].why, (NoCourse{NoCourseKind::start_not_crossed, {"A", "B"}, 0}));
  EXPECT_EQ(unmatched[1].duration_s, 4.0) << "five rows a second apart";
  for (const auto& session : answer(index->sessions())) {
    if (session.file != "told.csv") continue;
    EXPECT_EQ(session.courses, (std::vector<std::string>{"B"}));
    EXPECT_EQ(session.laps, 0u) << "told.csv's flight is B's and has no lap there";
  }
  EXPECT_TRUE(answer(index->course_laps("told")).empty())
      << "gates equal to B's make no course of their own";
  const auto own = answer(index->course_laps("own"));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].time_s, 35.0);
  std::vector<std::string> names;
  for (const auto& c : answer(index->courses())) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "own"}));

  // The pilot puts the flight on both courses on A by hand: it is read again, and stays
  // on A across later updates.
  kept(index->assign_course("2026/march/four.csv", 3, "A"));
  const auto after = update(*index);
  EXPECT_EQ(after.read, 1u);
  EXPECT_EQ(courses_of_flights(*index, "2026/march/four.csv", 4),
            (std::vector<std::string>{"A", "B", "A", ""}));
  EXPECT_EQ(update(*index).read, 0u);
  EXPECT_EQ(courses_of_flights(*index, "2026/march/four.csv", 4)[2], "A");
}

// Two recordings on course A, worked by hand.
//   a.csv, day 1, flight 1: 30 (10 + 20), 28 (9 + 19), 29 (11 + 18), 31 (10.5 + 20.5)
//   b.csv, day 2, flight 1: 27 (9.5 + 17.5), 12 (2 + 10), 40 (10 + 30)
//              flight 2: 29.5 (8.5 + 21), 28.5 (9 + 19.5), 28 (9.25 + 18.75)
// Median of the ten laps: (28.5 + 29) / 2 = 28.75, so the 12 s lap (under 14.375) is
// cut short and counts for nothing: 9 valid laps.
// Personal best 27 (b 1.1); best three in a row: b flight 2, 29.5 + 28.5 + 28 = 86
// (a's best run is 87, b flight 1 has the short lap in every run); average of the best
// three (27, 28, 28) = 83 / 3; sector 1 best 8.5 (b 2.1), sector 2 best 17.5 (b 1.1),
// theoretical best 26; progression: day 1 28, day 2 27.
class LibraryFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    write_courses(dir);
    test::write_bytes(dir.path() / "a.csv",
                      RecordingText()
                          .flight({.laps = {{30, 10}, {28, 9}, {29, 11}, {31, 10.5}},
                                   .start_ms = test::DAY_1_NOON_MS})
                          .text());
    test::write_bytes(
        dir.path() / "b.csv",
        RecordingText()
            .flight({.laps = {{27, 9.5}, {12, 2}, {40, 10}}, .start_ms = test::DAY_2_NOON_MS})
            .flight({.laps = {{29.5, 8.5}, {28.5, 9}, {28, 9.25}},
                     .start_ms = test::DAY_2_NOON_MS + 3600000})
            .text());
    index = open_index(dir.path());
    ASSERT_TRUE(index);
    update(*index);
  }
  CourseFigures figures_of_a() const {
    return answer(course_report(*index, answer(index->courses()).at(0))).figures;
  }

  TempDir dir;
  std::unique_ptr<LibraryIndex> index;
};

TEST_F(LibraryFigures, BestsAcrossTwoRecordings) {
  ASSERT_EQ(answer(index->courses()).at(0).name, "A");
  const CourseFigures f = figures_of_a();
  EXPECT_EQ(f.valid_laps, 9u);
  ASSERT_TRUE(f.personal_best);
  EXPECT_EQ(f.personal_best->time_s, 27.0);
  EXPECT_EQ(f.personal_best->place, (LapPlace{"b.csv", 1, 1}));
  ASSERT_TRUE(f.best_3_consecutive);
  EXPECT_EQ(f.best_3_consecutive->time_s, 86.0);
  EXPECT_EQ(f.best_3_consecutive->place, (LapPlace{"b.csv", 2, 1}));
  ASSERT_TRUE(f.average_best_3_s);
  EXPECT_DOUBLE_EQ(*f.average_best_3_s, 83.0 / 3.0);
  ASSERT_EQ(f.sectors.size(), 2u);
  ASSERT_TRUE(f.sectors[0] && f.sectors[1]);
  EXPECT_EQ(f.sectors[0]->time_s, 8.5);
  EXPECT_EQ(f.sectors[0]->place, (LapPlace{"b.csv", 2, 1}));
  EXPECT_EQ(f.sectors[1]->time_s, 17.5);
  EXPECT_EQ(f.sectors[1]->place, (LapPlace{"b.csv", 1, 1}));
  EXPECT_EQ(f.theoretical_best_s, 26.0);
  ASSERT_EQ(f.progression.size(), 2u);
  EXPECT_EQ(f.progression[0].date, "2026-03-01");
  EXPECT_EQ(f.progression[0].best_s, 28.0);
  EXPECT_EQ(f.progression[1].date, "2026-03-02");
  EXPECT_EQ(f.progression[1].best_s, 27.0);
  EXPECT_TRUE(f.excluded_faster.empty());
}

// The course's best laps carry the start of their flight, not of the lap (a second
// into it): the day a pilot knows them by, whichever flight of the day they were in.
TEST_F(LibraryFigures, TheBestLapsCarryTheStartOfTheirFlight) {
  const auto best = answer(course_best(*index, dir.path() / "b.csv", test::square_course(A_X)));
  ASSERT_TRUE(best.has_value());
  ASSERT_EQ(best->best_first.size(), 9u);
  EXPECT_EQ(best->best_first.front().place, (LapPlace{"b.csv", 1, 1}));
  for (const CourseLapAt& lap : best->best_first) {
    SCOPED_TRACE(lap_place_text(lap.place));
    const std::int64_t flight_start = lap.place.file == "a.csv" ? test::DAY_1_NOON_MS
                                      : lap.place.flight == 1   ? test::DAY_2_NOON_MS
                                                                : test::DAY_2_NOON_MS + 3600000;
    EXPECT_EQ(lap.start_ms, flight_start);
  }
}

// Excluding the best lap by hand: the next best of equals, the first flown, takes over,
// the sector it held passes on, and the library says the excluded lap was faster.
TEST_F(LibraryFigures, AnExcludedLapIsNeverABestButIsNamed) {
  kept(index->exclude_lap({"b.csv", 1, 1}, "cut the corner"));
  // Reading the recording again keeps the pilot's choice.
  test::write_bytes(dir.path() / "b.csv", test::read_bytes(dir.path() / "b.csv") + "\n");
  EXPECT_EQ(update(*index).read, 1u);
  const CourseFigures f = figures_of_a();
  EXPECT_EQ(f.valid_laps, 8u);
  ASSERT_TRUE(f.personal_best);
  EXPECT_EQ(f.personal_best->time_s, 28.0);
  EXPECT_EQ(f.personal_best->place, (LapPlace{"a.csv", 1, 2}));
  EXPECT_EQ(f.sectors[1]->time_s, 18.0);
  EXPECT_EQ(f.sectors[1]->place, (LapPlace{"a.csv", 1, 3}));
  EXPECT_EQ(f.excluded_faster, (std::vector<LapPlace>{{"b.csv", 1, 1}}));
  kept(index->include_lap({"b.csv", 1, 1}));
  EXPECT_EQ(figures_of_a().personal_best->time_s, 27.0);
}

// An index made before flights kept why they are on no course: it is of another version,
// so the next look reads every recording again and every unmatched flight says why.
TEST_F(LibraryFigures, AnIndexWithoutTheReasonsIsReadAgain) {
  test::write_bytes(dir.path() / "nowhere.csv",
                    RecordingText().flight({.laps = {}, .hover = true}).text());
  index.reset();
  {
    auto first = open_index(dir.path());
    ASSERT_TRUE(first);
    update(*first);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / LIBRARY_INDEX_NAME).string().c_str(), &db), SQLITE_OK);
  for (const char* sql :
       {"ALTER TABLE flights DROP COLUMN no_course",
        "ALTER TABLE flights DROP COLUMN no_course_split",
        "ALTER TABLE flights DROP COLUMN no_course_names", "PRAGMA user_version = 2"}) {
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  EXPECT_EQ(update(*index).read, 3u);
  const auto unmatched = answer(index->unmatched());
  ASSERT_EQ(unmatched.size(), 1u);
  EXPECT_EQ(unmatched[0].why, (NoCourse{NoCourseKind::start_not_crossed, {"A", "B"}, 0}));
}

TEST_F(LibraryFigures, IndexFollowsChangesDeletionsAndDamagedFiles) {
  // Reopened with nothing changed: nothing is read.
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  auto u = update(*index);
  EXPECT_EQ(u.read, 0u);
  EXPECT_EQ(u.kept, 2u);

  // a.csv flown again faster; b.csv gone; a damaged and a foreign file appear.
  test::write_bytes(dir.path() / "a.csv",
                    RecordingText().flight({.laps = {{26, 9}, {26.5, 9}}}).text());
  fs::remove(dir.path() / "b.csv");
  test::write_bytes(dir.path() / "cut.csv",
                    test::read_bytes(dir.path() / "a.csv").substr(0, 200) + "x,y\n1,2\n");
  test::write_bytes(dir.path() / "shopping.csv", "milk,eggs\n1,2\n");
  u = update(*index);
  EXPECT_EQ(u.read, 3u);
  EXPECT_EQ(u.kept, 0u);
  EXPECT_EQ(u.dropped, 1u);

  const CourseFigures f = figures_of_a();
  EXPECT_EQ(f.valid_laps, 2u);
  EXPECT_EQ(f.personal_best->time_s, 26.0);
  EXPECT_EQ(f.personal_best->place, (LapPlace{"a.csv", 1, 1}));
  const auto errors = answer(index->errors());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].file, "cut.csv");
  EXPECT_EQ(errors[1].file, "shopping.csv");
  EXPECT_NE(errors[0].message.find("cut.csv"), std::string::npos) << errors[0].message;
  std::vector<std::string> files;
  for (const auto& s : answer(index->sessions())) files.push_back(s.file);
  EXPECT_EQ(files, (std::vector<std::string>{"a.csv"}));

  // The index deleted (or damaged) is only rebuilt.
  index.reset();
  test::write_bytes(dir.path() / LIBRARY_INDEX_NAME, "not a database at all, not even close");
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  EXPECT_EQ(update(*index).read, 3u);
  EXPECT_EQ(figures_of_a().personal_best->time_s, 26.0);
}

// An index of another version is cleared table by table; a table whose name carries SQL
// of its own (a folder shared by someone else) is dropped by that name, nothing more.
TEST_F(LibraryFigures, AForeignIndexsTableNamesRunNoSqlOfTheirOwn) {
  index.reset();
  const fs::path file = dir.path() / LIBRARY_INDEX_NAME;
  fs::remove(file);
  // Pasted into a DROP TABLE between quotes, this name would drop "a", make a table
  // "planted" and make "a" again.
  const std::string name = "a\"; CREATE TABLE planted(x); CREATE TABLE \"a\" AS SELECT 1 AS \"x";
  auto tables = [&] {
    std::vector<std::string> found;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) {
      found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    }
    sqlite3_finalize(list);
    sqlite3_close(db);
    return found;
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    std::string quoted;
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    const std::string made =
        "CREATE TABLE \"" + quoted + "\"(x); CREATE TABLE a(x); PRAGMA user_version = 9999;";
    EXPECT_EQ(sqlite3_exec(db, made.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  ASSERT_EQ(tables(), (std::vector<std::string>{name, "a"}));
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  EXPECT_EQ(update(*index).read, 2u);
  EXPECT_EQ(figures_of_a().valid_laps, 9u);
  index.reset();
  for (const std::string& table : tables()) {
    EXPECT_NE(table, "planted");
    EXPECT_NE(table, name);
  }
}

TEST_F(LibraryFigures, JsonHasTheDocumentedKeys) {
  test::write_bytes(dir.path() / "broken.csv", "nothing\n");
  test::write_bytes(dir.path() / "nowhere.csv",
                    RecordingText().flight({.laps = {}, .hover = true}).text());
  update(*index);
  const std::string text = library_json(answer(library_report(*index)));
  const auto json = test::JsonReader::parse(text);
  ASSERT_TRUE(json) << text;
  EXPECT_EQ(json->keys(), (std::vector<std::string>{"courses", "unmatched", "errors"}));
  ASSERT_EQ((*json)["courses"].array.size(), 2u);
  const auto& a = (*json)["courses"][0];
  EXPECT_EQ(a.keys(), (std::vector<std::string>{"name", "personal_best", "best_3_consecutive",
                                                "average_best_3_s", "theoretical_best_s", "sectors",
                                                "valid_laps", "progression"}));
  EXPECT_EQ(a["name"].string, "A");
  EXPECT_EQ(a["personal_best"].keys(),
            (std::vector<std::string>{"time_s", "file", "flight", "lap", "date"}));
  EXPECT_EQ(a["personal_best"]["time_s"].number, 27.0);
  EXPECT_EQ(a["personal_best"]["file"].string, "b.csv");
  EXPECT_EQ(a["personal_best"]["date"].string, "2026-03-02");
  EXPECT_EQ(a["best_3_consecutive"].keys(),
            (std::vector<std::string>{"time_s", "file", "flight", "first_lap"}));
  EXPECT_EQ(a["best_3_consecutive"]["first_lap"].number, 1.0);
  EXPECT_EQ(a["average_best_3_s"].number, 83.0 / 3.0);
  EXPECT_EQ(a["theoretical_best_s"].number, 26.0);
  ASSERT_EQ(a["sectors"].array.size(), 2u);
  EXPECT_EQ(a["sectors"][1].keys(), (std::vector<std::string>{"best_s", "file", "flight", "lap"}));
  EXPECT_EQ(a["valid_laps"].number, 9.0);
  ASSERT_EQ(a["progression"].array.size(), 2u);
  EXPECT_EQ(a["progression"][1].keys(), (std::vector<std::string>{"date", "best_s"}));

  // Course B has no lap: every figure that cannot be had is null.
  const auto& b = (*json)["courses"][1];
  EXPECT_EQ(b["name"].string, "B");
  for (const char* key :
       {"personal_best", "best_3_consecutive", "average_best_3_s", "theoretical_best_s"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(b[key].is_null());
  }
  EXPECT_TRUE(b["sectors"][0]["best_s"].is_null());

  ASSERT_EQ((*json)["unmatched"].array.size(), 1u);
  const auto& nowhere = (*json)["unmatched"][0];
  EXPECT_EQ(nowhere.keys(), (std::vector<std::string>{"file", "flight", "duration_s", "reason",
                                                      "courses", "split", "why"}));
  EXPECT_EQ(nowhere["file"].string, "nowhere.csv");
  EXPECT_EQ(nowhere["duration_s"].number, 4.0) << "five rows a second apart";
  EXPECT_EQ(nowhere["reason"].string, "start_not_crossed");
  ASSERT_EQ(nowhere["courses"].array.size(), 2u);
  EXPECT_EQ(nowhere["courses"][1].string, "B");
  EXPECT_TRUE(nowhere["split"].is_null());
  EXPECT_EQ(nowhere["why"].string, "never crossed the start/finish of any of its 2 courses");
  ASSERT_EQ((*json)["errors"].array.size(), 1u);
  EXPECT_EQ((*json)["errors"][0].keys(), (std::vector<std::string>{"file", "message"}));
  EXPECT_EQ((*json)["errors"][0]["file"].string, "broken.csv");
}

// An index of the version that kept the pilot's decisions in its own tables: the first
// look moves them into the decisions file (rows no real lap has left out) and the index
// is rebuilt as a cache.
TEST_F(LibraryFigures, DecisionsOfAnOldIndexMoveIntoTheirFile) {
  index.reset();
  const fs::path file = dir.path() / LIBRARY_INDEX_NAME;
  fs::remove(file);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    const char* old = R"(
      CREATE TABLE recordings(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL);
      CREATE TABLE exclusions(path TEXT NOT NULL, flight INTEGER NOT NULL, lap INTEGER NOT NULL,
        reason TEXT NOT NULL, PRIMARY KEY(path, flight, lap));
      CREATE TABLE assignments(path TEXT NOT NULL, flight INTEGER NOT NULL, course TEXT NOT NULL,
        PRIMARY KEY(path, flight));
      INSERT INTO exclusions VALUES('b.csv', 1, 1, 'cut the corner'), ('b.csv', -1, 1, 'odd'),
        ('b.csv', 1099511627776, 2, 'odd');
      INSERT INTO assignments VALUES('a.csv', 7, 'B'), ('a.csv', -1, 'B'),
        ('a.csv', 1099511627776, 'B');
      PRAGMA user_version = 1;)";
    EXPECT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  EXPECT_EQ(update(*index).read, 2u);
  EXPECT_EQ(figures_of_a().personal_best->time_s, 28.0) << "b 1.1 stays excluded";
  EXPECT_EQ(figures_of_a().excluded_faster, (std::vector<LapPlace>{{"b.csv", 1, 1}}));

  const auto read = read_decisions(dir.path());
  ASSERT_TRUE(std::holds_alternative<LibraryDecisions>(read)) << std::get<std::string>(read);
  const auto& moved = std::get<LibraryDecisions>(read);
  ASSERT_EQ(moved.exclusions.size(), 1u);
  EXPECT_EQ(moved.exclusions[0].lap, (LapPlace{"b.csv", 1, 1}));
  EXPECT_EQ(moved.exclusions[0].reason, "cut the corner");
  ASSERT_EQ(moved.assignments.size(), 1u);
  EXPECT_EQ(moved.assignments[0].flight, 7u);

  // The old tables are gone: the index holds nothing the pilot could lose with it.
  index.reset();
  fs::remove(file);
  index = open_index(dir.path());
  ASSERT_TRUE(index);
  update(*index);
  EXPECT_EQ(figures_of_a().personal_best->time_s, 28.0);
}

#if !defined(_WIN32)
// Whether `text` is UTF-8 by RFC 3629's table of well-formed byte sequences.
bool well_formed_utf8(const std::string& text) {
  std::size_t i = 0;
  const auto in = [&](std::size_t at, int low, int high) {
    return at < text.size() && static_cast<unsigned char>(text[at]) >= low &&
           static_cast<unsigned char>(text[at]) <= high;
  };
  while (i < text.size()) {
    if (in(i, 0x00, 0x7F)) {
      i += 1;
    } else if (in(i, 0xC2, 0xDF) && in(i + 1, 0x80, 0xBF)) {
      i += 2;
    } else if ((in(i, 0xE0, 0xE0) && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF)) ||
               ((in(i, 0xE1, 0xEC) || in(i, 0xEE, 0xEF)) && in(i + 1, 0x80, 0xBF) &&
                in(i + 2, 0x80, 0xBF)) ||
               (in(i, 0xED, 0xED) && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF))) {
      i += 3;
    } else if (((in(i, 0xF0, 0xF0) && in(i + 1, 0x90, 0xBF)) ||
                (in(i, 0xF1, 0xF3) && in(i + 1, 0x80, 0xBF)) ||
                (in(i, 0xF4, 0xF4) && in(i + 1, 0x80, 0x8F))) &&
               in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// A recording with a Latin-1 name ("café" as one byte 0xE9) and an exclusion on it: the
// report's JSON and the decisions file are UTF-8 throughout, and the decision still
// names the very file after a round trip through the file.
TEST_F(LibraryFigures, ALatin1NameKeepsTheJsonValidAndItsDecision) {
  const std::string latin1 = "caf\xe9.csv";
  test::write_bytes(dir.path() / latin1, test::read_bytes(dir.path() / "b.csv"));
  update(*index);
  kept(index->exclude_lap({latin1, 1, 1}, "caf\xe9 stop"));
  const std::string report = library_json(answer(library_report(*index)));
  EXPECT_TRUE(well_formed_utf8(report)) << report;
  const std::string decisions = test::read_bytes(dir.path() / LIBRARY_DECISIONS_NAME);
  EXPECT_TRUE(well_formed_utf8(decisions)) << decisions;
  EXPECT_TRUE(test::JsonReader::parse(decisions)) << decisions;

  index = open_index(dir.path());
  ASSERT_TRUE(index);
  update(*index);
  bool excluded = false;
  for (const auto& lap : answer(index->course_laps("A"))) {
    if (lap.place == LapPlace{latin1, 1, 1}) excluded = lap.excluded;
  }
  EXPECT_TRUE(excluded) << decisions;
}
#else
TEST_F(LibraryFigures, ALatin1NameKeepsTheJsonValidAndItsDecision) {
  GTEST_SKIP() << "Windows names files in UTF-16: no name there is other than Unicode";
}
#endif

// The decisions file as a pilot may leave it after editing it by hand: what reads, and
// what is refused with the line and the reason (the file is then never written over).
TEST(LibraryDecisions, WhatTheFileMaySayAndWhatIsRefused) {
  LibraryDecisions made;
  made.exclude({"week 1/monday.csv", 1, 2}, "cut \"the\" corner\nand the gate");
  made.assign("tuesday.csv", 2, "Bando");
  const auto back = parse_decisions(decisions_json(made));
  ASSERT_TRUE(std::holds_alternative<LibraryDecisions>(back)) << std::get<std::string>(back);
  const auto& read = std::get<LibraryDecisions>(back);
  ASSERT_EQ(read.exclusions.size(), 1u);
  EXPECT_EQ(read.exclusions[0].lap, (LapPlace{"week 1/monday.csv", 1, 2}));
  EXPECT_EQ(read.exclusions[0].reason, "cut \"the\" corner\nand the gate");
  ASSERT_EQ(read.assignments.size(), 1u);
  EXPECT_EQ(read.courses_of("tuesday.csv"), (std::map<std::size_t, std::string>{{2, "Bando"}}));

  struct Case {
    const char* name;
    std::string text;
    std::string refusal;  // "" when it reads
  };
  const std::string lap = R"({"format": 1, "excluded_laps": [{"file": "a.csv", "lap": 1, )";
  const Case cases[] = {
      {"nothing decided", R"({"format": 1})", ""},
      {"a newer format", R"({"format": 2})",
       "format 2 is not one this version reads (a newer Skyvane wrote it?)"},
      {"no format", R"({"excluded_laps": []})", "no \"format\""},
      {"flight -1", lap + R"("flight": -1, "reason": ""}]})",
       "\"flight\" is not a number from 1 to 1000000000"},
      {"flight 2^40", lap + R"("flight": 1099511627776, "reason": ""}]})",
       "\"flight\" is not a number from 1 to 1000000000"},
      {"flight 1.5", lap + R"("flight": 1.5, "reason": ""}]})",
       "\"flight\" is not a number from 1 to 1000000000"},
      {"no reason", lap + R"("flight": 1}]})", "no \"reason\""},
      {"cut short", "{\"format\": 1,\n \"excluded_laps\": [", "line 2: unexpected end of the text"},
      {"nested deep", std::string(100, '['), "line 1: nested too deeply"},
      {"a lone surrogate", R"({"format": 1, "x": "\ud800"})", "line 1: a broken surrogate pair"},
      {"text after it", R"({"format": 1} {})", "line 1: text after the end of the document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_decisions(c.text);
    if (c.refusal.empty()) {
      EXPECT_TRUE(std::holds_alternative<LibraryDecisions>(parsed));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      EXPECT_EQ(std::get<std::string>(parsed), c.refusal);
    }
  }
}

TEST(RecordingCourse, ARecordingLiesInTheLibraryOnlyWithinItsFolder) {
  test::TempDir dir;
  const auto lib = dir.path() / "lib";
  std::filesystem::create_directories(lib / "day 1");
  std::filesystem::create_directories(dir.path() / "library");
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::filesystem::path folder;
    bool in;
  };
  const Case cases[] = {
      {"at the top", lib / "a.csv", lib, true},
      {"in a sub-folder", lib / "day 1" / "a.csv", lib, true},
      {"the folder named with a slash at its end", lib / "a.csv", lib / "", true},
      {"through ..", lib / "day 1" / ".." / "a.csv", lib, true},
      {"out through ..", lib / ".." / "a.csv", lib, false},
      {"a folder whose name starts alike", dir.path() / "library" / "a.csv", lib, false},
      {"the folder above", dir.path() / "a.csv", lib, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lies_in_folder(c.path, c.folder), c.in);
  }
}

}  // namespace
}  // namespace skyvane
