// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review --library as a user runs it: a real folder of recordings and courses.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "library/library_index.h"
#if !defined(_WIN32)
#include <sys/stat.h>

#include "tests/support/child_process.h"
#endif
#include "tests/support/json_tree.h"
#include "tests/support/program_run.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"
#include "tools/review/review_options.h"

namespace skyvane::review {
namespace {

using test::RecordingText;
using test::run_program;
using test::SquareLap;
using test::TempDir;

// Runs the built review program as a separate process on temporary library folders and checks its
// exit status, its error output and its text or JSON answer. Most expected figures follow from the
// four laps that make_library writes, so a change to those laps changes the numbers in several
// tests. Recordings come from RecordingText and are read back only through the program's output.
// The pilot's decisions, such as excluding a lap, are made through LibraryIndex directly, and the
// program is then run on the same folder to show that they hold. No test shares a library folder
// with another.
const std::string PROGRAM = SKYVANE_REVIEW_PROGRAM;

// A path within the library as the system writes it, "week 1\\monday.csv" on Windows.
std::string native(const std::filesystem::path& relative) { return relative.string(); }

// Course "Bando" with laps of 30, 25 and 28 s on day 1 and 26 s on day 2, in a sub-folder.
void make_library(const TempDir& dir) {
  // The result is an error when there is one, so false means written. A failed ASSERT here leaves
  // only make_library, not the test that called it.
  ASSERT_FALSE(write_gates_file(dir.path() / "Bando.gates.json", test::square_course(0)));
  std::filesystem::create_directories(dir.path() / "week 1");
  // Each pair is the lap time and the time to split 1, so these laps have sectors of 10 and 20 s,
  // 9 and 16 s, and 9.5 and 18.5 s.
  test::write_bytes(dir.path() / "week 1" / "monday.csv",
                    RecordingText().flight({.laps = {{30, 10}, {25, 9}, {28, 9.5}}}).text());
  // Flight 1 adds a lap with sectors of 8 and 18 s on the second day. Flight 2 only hovers, which
  // gives the library one flight that belongs to no course.
  test::write_bytes(dir.path() / "tuesday.csv",
                    RecordingText()
                        .flight({.laps = {{26, 8}}, .start_ms = test::DAY_2_NOON_MS})
                        .flight({.laps = {}, .hover = true})
                        .text());
}

TEST(SkyvaneReviewLibrary, JsonOfEveryCourse) {
  TempDir dir;
  make_library(dir);
  // The program builds the index itself here: nothing has opened this library before.
  const auto run = run_program(PROGRAM, {"--library", dir.str(), "--json"});
  ASSERT_EQ(run.status, exit_code::DONE) << run.err;
  EXPECT_EQ(run.err, "");
  const auto json = test::JsonReader::parse(run.out);
  ASSERT_TRUE(json) << run.out;
  ASSERT_EQ((*json)["courses"].array.size(), 1u) << run.out;
  const auto& bando = (*json)["courses"][0];
  EXPECT_EQ(bando["name"].string, "Bando");
  EXPECT_EQ(bando["personal_best"]["time_s"].number, 25.0);
  EXPECT_EQ(bando["personal_best"]["file"].string, "week 1/monday.csv") << "'/' on every system";
  EXPECT_EQ(bando["personal_best"]["flight"].number, 1.0);
  EXPECT_EQ(bando["personal_best"]["lap"].number, 2.0);
  EXPECT_EQ(bando["personal_best"]["date"].string, "2026-03-01");
  // Only Monday's flight has three laps in a row: 30 + 25 + 28 = 83 s. Tuesday's 26 s lap is in
  // another flight and cannot join the run.
  EXPECT_EQ(bando["best_3_consecutive"]["time_s"].number, 83.0);
  // Unlike the consecutive figure, this one takes the best laps from the whole library, so
  // Tuesday's 26 s replaces Monday's 30 s. The expectation is computed in double as well, which
  // lets it be compared exactly.
  EXPECT_EQ(bando["average_best_3_s"].number, (25.0 + 26.0 + 28.0) / 3.0);
  // The two sectors come from different files: 8 s to the split on Tuesday, and 25 - 9 = 16 s from
  // the split to the finish in Monday's best lap.
  EXPECT_EQ(bando["theoretical_best_s"].number, 8.0 + 16.0);
  EXPECT_EQ(bando["valid_laps"].number, 4.0);
  ASSERT_EQ(bando["progression"].array.size(), 2u);
  EXPECT_EQ(bando["progression"][1]["date"].string, "2026-03-02");
  // An entry holds that day's own best, not the best so far: the second day shows 26 s although 25
  // s was flown the day before.
  EXPECT_EQ(bando["progression"][1]["best_s"].number, 26.0);
  ASSERT_EQ((*json)["unmatched"].array.size(), 1u);
  // The hovering flight is listed by its number within its file, so it is flight 2 even though
  // flight 1 of the same file is on the course.
  EXPECT_EQ((*json)["unmatched"][0]["file"].string, "tuesday.csv");
  EXPECT_EQ((*json)["unmatched"][0]["flight"].number, 2.0);
  EXPECT_TRUE((*json)["errors"].array.empty());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / LIBRARY_INDEX_NAME));
}

TEST(SkyvaneReviewLibrary, OneCourseBestFirst) {
  TempDir dir;
  make_library(dir);
  const auto run = run_program(PROGRAM, {"--library", dir.str(), "--course", "Bando", "--json"});
  ASSERT_EQ(run.status, exit_code::DONE) << run.err;
  const auto json = test::JsonReader::parse(run.out);
  ASSERT_TRUE(json) << run.out;
  std::vector<double> times;
  for (const auto& lap : (*json)["laps"].array) times.push_back(lap["time_s"].number);
  // The laps of both files are merged into one order by time: Tuesday's 26 s stands between
  // Monday's 25 and 28 s.
  EXPECT_EQ(times, (std::vector<double>{25, 26, 28, 30}));
  EXPECT_EQ((*json)["progression"].array.size(), 2u);

  const auto text = run_program(PROGRAM, {"--library", dir.str(), "--course", "Bando"});
  ASSERT_EQ(text.status, exit_code::DONE) << text.err;
  // The text writes flight and lap as "1.2" and the path with the system's separator, where the
  // JSON has separate numbers and '/'.
  EXPECT_NE(text.out.find("25.000 s  1.2 in " +
                          native(std::filesystem::path("week 1") / "monday.csv") + ", 2026-03-01"),
            std::string::npos)
      << text.out;
}

// What the text says of courses, unmatched flights and unreadable files, each counted in
// the right number, each file with the system's separators, each unmatched flight with
// its duration and why no course took it.
TEST(SkyvaneReviewLibrary, TheTextCountsAndSaysWhyAFlightIsOnNoCourse) {
  struct Case {
    const char* name;
    std::vector<SquareLap> laps;
    std::size_t stubs;   // crash stubs: across the start/finish, then down before the split
    std::size_t broken;  // files in "week 1" that are not recordings
    std::vector<std::string> lines;
  };
  // "week 1" is six characters, so seven keep the separator after it, whichever one the system
  // uses. The "x" is there only to make the path write that separator.
  const std::string week = native(std::filesystem::path("week 1") / "x").substr(0, 7);
  const Case cases[] = {
      {"one of each",
       {{30, 10}},
       1,
       1,
       {"Course Bando: 1 valid lap",
        "1 flight on no course:", "  stubs.csv flight 1: 2.000 s, missed split 1 of Bando",
        "1 file could not be read:", "  " + week + "broken 0.csv: "}},
      {"two of each",
       {{30, 10}, {29, 10}},
       2,
       2,
       {"Course Bando: 2 valid laps",
        "2 flights on no course:", "  stubs.csv flight 2: 2.000 s, missed split 1 of Bando",
        "2 files could not be read:", "  " + week + "broken 1.csv: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_FALSE(write_gates_file(dir.path() / "Bando.gates.json", test::square_course(0)));
    // One flight holds all the laps of the case, so the course is matched and none of these laps
    // adds to the unmatched count.
    test::write_bytes(dir.path() / "laps.csv", RecordingText().flight({.laps = c.laps}).text());
    RecordingText stubs;
    // Each stub is a flight of its own in one file, so two stubs are flights 1 and 2 of stubs.csv.
    for (std::size_t i = 0; i < c.stubs; ++i) stubs.flight({.laps = {}});
    test::write_bytes(dir.path() / "stubs.csv", stubs.text());
    std::filesystem::create_directories(dir.path() / "week 1");
    for (std::size_t i = 0; i < c.broken; ++i) {
      test::write_bytes(dir.path() / "week 1" / ("broken " + std::to_string(i) + ".csv"),
                        "not a recording\n");
    }
    const auto run = run_program(PROGRAM, {"--library", dir.str()});
    ASSERT_EQ(run.status, exit_code::DONE) << run.err;
    for (const std::string& line : c.lines) {
      // The line break put before both strings ties the match to the start of a line, the first
      // line of the output included. The end is left open because the message after "broken 0.csv:
      // " is not part of this test.
      EXPECT_NE(("\n" + run.out).find("\n" + line), std::string::npos) << line << " in\n"
                                                                       << run.out;
    }
    // This second run finds the index that the text run left, so the reasons and errors must also
    // come out right when nothing in the folder has changed.
    const auto json =
        test::JsonReader::parse(run_program(PROGRAM, {"--library", dir.str(), "--json"}).out);
    ASSERT_TRUE(json);
    ASSERT_EQ((*json)["unmatched"].array.size(), c.stubs);
    const auto& stub = (*json)["unmatched"][0];
    EXPECT_EQ(stub["duration_s"].number, 2.0);
    // The JSON gives the reason twice: as a fixed word with the split's number for programs, and
    // as the sentence that the text shows.
    EXPECT_EQ(stub["reason"].string, "gate_missed");
    EXPECT_EQ(stub["split"].number, 1.0);
    EXPECT_EQ(stub["why"].string, "missed split 1 of Bando");
    EXPECT_EQ((*json)["errors"][0]["file"].string, "week 1/broken 0.csv") << "'/' in the JSON";
  }
}

// "Never flown whole" only when the theoretical best is faster than every lap flown; with
// one sector, or with the best of both sectors flown in one lap, it is the personal best.
TEST(SkyvaneReviewLibrary, TheTheoreticalBestIsNeverFlownWholeOnlyWhenFasterThanEveryLap) {
  struct Case {
    const char* name;
    GateSet gates;
    std::vector<SquareLap> laps;
    std::string line;
  };
  GateSet one_sector = test::square_course(0);
  // Without splits a lap is a single sector from start to finish, so the best sector is the best
  // lap, 25 s.
  one_sector.splits.clear();
  const Case cases[] = {
      {"one sector",
       one_sector,
       {{30, 10}, {25, 8}},
       "  theoretical best    25.000 s  (the personal best itself: the course has one sector)"},
      {"two sectors flown whole in one lap",
       test::square_course(0),
       {{30, 10}, {25, 8}},
       "  theoretical best    25.000 s  (the personal best itself: its sectors are each the "
       "best)"},
      {"not flown whole",
       test::square_course(0),
       {{30, 7}, {25, 9}},
       "  theoretical best    23.000 s  (never flown whole: the best of each sector)"},
  };
  // The second case has its best sectors, 8 and 17 s, in the same 25 s lap. In the third they are
  // 7 s from the 30 s lap and 25 - 9 = 16 s from the other, which makes 23 s, faster than both
  // laps.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_FALSE(write_gates_file(dir.path() / "Bando.gates.json", c.gates));
    test::write_bytes(dir.path() / "laps.csv", RecordingText().flight({.laps = c.laps}).text());
    const auto run = run_program(PROGRAM, {"--library", dir.str()});
    ASSERT_EQ(run.status, exit_code::DONE) << run.err;
    // Line breaks on both sides make this a match of the whole line, so the explanation in
    // brackets must be complete with nothing after it.
    EXPECT_NE(run.out.find("\n" + c.line + "\n"), std::string::npos) << run.out;
  }
}

// Names and bytes that are not UTF-8 (a Latin-1 file name, a foreign file's header)
// never make the answer invalid: a strict reader takes it whole, every byte of it is
// ASCII, a UTF-8 name reads back as it is and each ill-formed run as U+FFFD.
TEST(SkyvaneReviewLibrary, JsonIsValidUtf8WhateverTheNamesAndBytes) {
  TempDir dir;
  // A readable recording that is on no course puts its file name into "unmatched", which is where
  // the names are read back below.
  const std::string hover = RecordingText().flight({.laps = {}, .hover = true}).text();
  test::write_bytes(dir.path() / std::filesystem::path(u8"caf\u00e9.csv"), hover);
#if !defined(_WIN32)
  // In UTF-8 the byte E9 opens a three-byte sequence, and the space after it cannot continue one,
  // so the name is ill-formed and must come back with a single U+FFFD there.
  test::write_bytes(dir.file("caf\xe9 latin-1.csv"), hover);  // Windows names are UTF-16
#endif
  // FF and FE occur nowhere in UTF-8, and C3 needs a second byte that the line break is not. The
  // header is no recording's, so these bytes reach the answer through the error message that
  // quotes it.
  test::write_bytes(dir.file("foreign.csv"), "Zeit\xff\xfe,Position \xc3\n1,2\n");
  const auto run = run_program(PROGRAM, {"--library", dir.str(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char c : run.out) {
    // The cast matters where char is signed: a byte such as E9 would be negative there and pass as
    // less than 0x80.
    ASSERT_LT(static_cast<unsigned char>(c), 0x80) << run.out;
  }
  const auto json = test::JsonReader::parse(run.out);
  ASSERT_TRUE(json) << run.out;
  std::vector<std::string> unmatched;
  for (const auto& u : (*json)["unmatched"].array) unmatched.push_back(u["file"].string);
  std::vector<std::string> expected{"caf\u00e9.csv"};
#if !defined(_WIN32)
  expected.insert(expected.begin(), "caf\ufffd latin-1.csv");
#endif
  // Both lists are sorted because the order in which the program names the files is not what is
  // tested.
  std::sort(unmatched.begin(), unmatched.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(unmatched, expected);
  ASSERT_EQ((*json)["errors"].array.size(), 1u) << run.out;
  EXPECT_EQ((*json)["errors"][0]["file"].string, "foreign.csv");
  const std::string message = (*json)["errors"][0]["message"].string;
  // FF and FE are replaced one by one, so two bytes give two U+FFFD inside the quoted column name.
  EXPECT_NE(message.find("\"Zeit\ufffd\ufffd\""), std::string::npos) << message;
}

TEST(SkyvaneReviewLibrary, WhatFails) {
  TempDir dir;
  make_library(dir);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // An unknown course is a usage error and the message names the courses there are. A folder that
  // does not exist is reported as unreadable.
  const Case cases[] = {
      {{"--library", dir.str(), "--course", "Nowhere"},
       exit_code::USAGE,
       "skyvane-review: --course: the library has no course \"Nowhere\"; its courses: \"Bando\"\n"},
      {{"--library", dir.file("missing")},
       exit_code::UNREADABLE,
       "skyvane-review: --library: " + dir.file("missing") + ": not a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // A failed run prints nothing on standard output, even with a script reading it, and the whole
    // explanation goes to the error output.
    EXPECT_EQ(run.out, "");
  }
}

// Runs `sql` on the index file as another program would.
void change_index(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  // EXPECT and not ASSERT, so that a failed statement still reaches sqlite3_close. The message is
  // read while the connection is open, since it belongs to it.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The pilot's exclusion of the 25 s best lap outlives every way the index can be lost:
// each row leaves the index worse, and every run after it is whole, silent and right.
TEST(SkyvaneReviewLibrary, DecisionsOutliveADeletedDamagedOrOtherVersionIndex) {
  TempDir dir;
  make_library(dir);
  {
    // The index lives only within this block: it is closed at the end of it, before the cases
    // below change the file underneath.
    auto opened = LibraryIndex::open(dir.path());
    auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
    ASSERT_TRUE(std::holds_alternative<LibraryUpdate>(index.update()));
    // Flight 1, lap 2 of Monday's file is the 25 s lap. update() comes first so that the index
    // knows the recordings when the lap is excluded.
    ASSERT_FALSE(index.exclude_lap({"week 1/monday.csv", 1, 2}, "cut the corner"));
  }
  // The decision is kept in a file of its own beside the index, which is why it can outlive the
  // index.
  ASSERT_TRUE(std::filesystem::exists(dir.path() / LIBRARY_DECISIONS_NAME));
  const auto file = dir.path() / LIBRARY_INDEX_NAME;
  const auto overwrite = [&](std::size_t from, std::size_t count) {
    std::string bytes = test::read_bytes(file);
    ASSERT_GT(bytes.size(), from);
    for (std::size_t i = from; i < std::min(bytes.size(), from + count); ++i) {
      bytes[i] = char(0x5a ^ (i * 31));
    }
    test::write_bytes(file, bytes);
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"deleted", [&] { std::filesystem::remove(file); }},
      {"7 bytes in its header", [&] { overwrite(20, 7); }},
      {"every page after the first", [&] { overwrite(4096, std::string::npos); }},
      {"not a database at all", [&] { test::write_bytes(file, "not a database, not even close"); }},
      {"another version", [&] { change_index(file, "PRAGMA user_version = 99"); }},
      {"a flight -1",
       [&] {
         // The file remains a well-formed database here and one row alone is wrong, so opening it
         // succeeds and only the value itself gives the damage away.
         change_index(
             file, "UPDATE flights SET flight = -1 WHERE rowid = (SELECT MIN(rowid) FROM flights)");
       }},
      {"2^40 sectors", [&] { change_index(file, "UPDATE courses SET sectors = 1099511627776"); }},
      {"a lap 2^40",
       [&] {
         // 2^40 fits the 64-bit integers of SQLite but not a 32-bit number, so a reader that
         // narrowed it without a check would get another lap number.
         change_index(
             file,
             "UPDATE laps SET lap = 1099511627776 WHERE rowid = (SELECT MIN(rowid) FROM laps)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder and run in order: each damages the index that the runs of the
    // case before have left, and the SQL ones need its tables to be there.
    c.damage();
    // The first run meets the damage, the second what the first has left behind. Both must be
    // silent and give the same figures.
    for (int run = 0; run < 2; ++run) {
      const auto shown = run_program(PROGRAM, {"--library", dir.str(), "--json"});
      ASSERT_EQ(shown.status, exit_code::DONE) << shown.err;
      EXPECT_EQ(shown.err, "");
      const auto json = test::JsonReader::parse(shown.out);
      ASSERT_TRUE(json) << shown.out;
      const auto& bando = (*json)["courses"][0];
      // With the 25 s lap excluded, the best of the remaining 30, 28 and 26 s is Tuesday's, and 3
      // of the 4 laps count.
      EXPECT_EQ(bando["personal_best"]["time_s"].number, 26.0) << "the excluded lap counts again";
      EXPECT_EQ(bando["valid_laps"].number, 3.0);
      EXPECT_TRUE((*json)["errors"].array.empty()) << shown.out;
    }
  }
  const auto text = run_program(PROGRAM, {"--library", dir.str()});
  // The pilot's words must survive along with the exclusion. The lap is named here because its 25
  // s would beat the 26 s that now stands as the best.
  EXPECT_NE(text.out.find("excluded, and faster than the personal best: 1.2 in " +
                          native(std::filesystem::path("week 1") / "monday.csv") +
                          " 25.000 s (cut the corner)"),
            std::string::npos)
      << text.out;
}

// Two programs reading one library at once, as the review window and a script do: both
// finish, say nothing and print the same right figures, round after round, on a library
// never indexed and on one where a recording has just come in.
TEST(SkyvaneReviewLibrary, TwoProgramsAtOnceFindTheSame) {
  TempDir dir;
  make_library(dir);
  // Three laps from Monday and one from Tuesday. The count is carried through the rounds because
  // the added recordings stay in the folder when the index is removed.
  std::size_t laps = 4;
  for (int round = 0; round < 16; ++round) {
    const bool fresh = round % 2 == 0;
    SCOPED_TRACE((fresh ? "never indexed, round " : "a recording added, round ") +
                 std::to_string(round));
    if (fresh) {
      std::filesystem::remove(dir.path() / LIBRARY_INDEX_NAME);
    } else {
      // Every added file has the same content under a new name, and each must count as a lap of
      // its own. At 27 s it leaves the personal best at 25 s.
      test::write_bytes(dir.path() / ("round " + std::to_string(round) + ".csv"),
                        RecordingText().flight({.laps = {{27, 9}}}).text());
      ++laps;
    }
    // Each program writes its output to a folder of its own, outside the library, so the outputs
    // neither mix nor turn up among the recordings.
    TempDir out_a;
    TempDir out_b;
    test::ProgramRun a(PROGRAM, {"--library", dir.str(), "--json"}, out_a);
    // Both are created before either is waited for, so that their work on the index can overlap.
    test::ProgramRun b(PROGRAM, {"--library", dir.str(), "--json"}, out_b);
    EXPECT_EQ(a.wait(), exit_code::DONE) << a.err();
    EXPECT_EQ(b.wait(), exit_code::DONE) << b.err();
    EXPECT_EQ(a.err(), "");
    EXPECT_EQ(b.err(), "");
    // Equal to the byte, so the order of entries must not depend on which program did the
    // indexing.
    EXPECT_EQ(a.out(), b.out());
    const auto json = test::JsonReader::parse(a.out());
    ASSERT_TRUE(json) << a.out();
    EXPECT_EQ((*json)["courses"][0]["valid_laps"].number, double(laps));
    EXPECT_EQ((*json)["courses"][0]["personal_best"]["time_s"].number, 25.0);
  }
}

#if !defined(_WIN32)
// A library the pilot may read but not write (a friend's recordings, a locked stick):
// shown as its owner left it, decisions included, with the index in the user's cache
// folder, or in memory when that cannot be written either; the folder left untouched
// and the decisions refused.
TEST(SkyvaneReviewLibrary, AFolderThatCannotBeWrittenIsShownAllTheSame) {
  TempDir dir;
  make_library(dir);
  // Mode 0755 lets other users list and enter the folders but leaves writing to the owner, which
  // is the position of the child process below once it has given up its privileges.
  for (const auto& d : {dir.path(), dir.path() / "week 1"}) ::chmod(d.c_str(), 0755);
  {
    auto opened = LibraryIndex::open(dir.path());
    auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
    ASSERT_TRUE(std::holds_alternative<LibraryUpdate>(index.update()));
    ASSERT_FALSE(index.exclude_lap({"week 1/monday.csv", 1, 2}, "cut the corner"));
  }
  // Open to every user, so the child can create its index here. The other cache folder can be
  // written by its owner alone, which forces the index into memory.
  TempDir open_cache;
  ::chmod(open_cache.str().c_str(), 0777);
  TempDir shut_cache;
  ::chmod(shut_cache.str().c_str(), 0755);
  // Takes the path and size of everything in the library, with 0 for folders, so that a file
  // added, removed or resized shows as a difference.
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      found.insert(e.path().string() + " " +
                   std::to_string(e.is_regular_file() ? e.file_size() : 0));
    }
    return found;
  };
  struct Case {
    const char* name;
    bool with_index;
    std::string cache;
    // The start of the place the program must say it keeps the index in. The rest of the file name
    // is left open.
    std::string kept_in;
  };
  const Case cases[] = {
      {"its index there", true, open_cache.str(), open_cache.str() + "/skyvane/library-"},
      {"no index", false, open_cache.str(), open_cache.str() + "/skyvane/library-"},
      {"no cache either", false, shut_cache.str(), "memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order of the cases matters: the index goes in the second and stays away for the third,
    // where removing it again does nothing.
    if (!c.with_index) std::filesystem::remove(dir.path() / LIBRARY_INDEX_NAME);
    // Taken after the removal above, so that the test's own change is not blamed on the program.
    const auto before = names();
    // Dropped privileges cannot be regained and the environment is shared by the process, so both
    // changes are made in a child. Test failures there would not reach this process either, so the
    // child returns all it saw as one string.
    const auto seen = test::run_in_child([&] {
      if (!test::become_unprivileged()) return std::string("cannot drop privileges");
      ::setenv("XDG_CACHE_HOME", c.cache.c_str(), 1);
      const auto run = run_program(PROGRAM, {"--library", dir.str(), "--json"});
      auto opened = LibraryIndex::open(dir.path());
      std::string refused = "no index";
      if (auto* index = std::get_if<std::unique_ptr<LibraryIndex>>(&opened)) {
        (void)(*index)->update();
        // Tries to take back the owner's exclusion. Should it succeed, "changed" is returned and
        // the comparison below fails.
        const auto error = (*index)->include_lap({"week 1/monday.csv", 1, 2});
        refused = error ? std::to_string(int(error->kind)) + " " + error->message : "changed";
      }
      // Status and error output, then the refusal, then the JSON, parted by the unit separator
      // 0x1F. The JSON comes last so that everything after the second separator is taken whole.
      return std::to_string(run.status) + "\n" + run.err + "\x1f" + refused + "\x1f" + run.out;
    });
    ASSERT_TRUE(seen.has_value()) << "the child crashed";
    if (*seen == "cannot drop privileges") {
      GTEST_SKIP() << "this machine lets no test process give up root's privileges";
    }
    const std::size_t one = seen->find('\x1f');
    const std::size_t two = seen->find('\x1f', one + 1);
    ASSERT_NE(two, std::string::npos) << *seen;
    const std::string said = seen->substr(0, one);
    const std::string refused = seen->substr(one + 1, two - one - 1);
    // Finding the text at position 0 means that the string starts with it: status 0, then directly
    // the notice as the first thing on the error output. The run succeeds in spite of the notice.
    EXPECT_EQ(said.rfind("0\nskyvane-review: --library: the index is kept in " + c.kept_in, 0), 0u)
        << said;
    const auto json = test::JsonReader::parse(seen->substr(two + 1));
    ASSERT_TRUE(json) << *seen;
    EXPECT_EQ((*json)["courses"][0]["personal_best"]["time_s"].number, 26.0)
        << "the owner's exclusion holds";
    EXPECT_EQ((*json)["courses"][0]["valid_laps"].number, 3.0);
    EXPECT_EQ(refused, std::to_string(int(LibraryErrorKind::read_only)) +
                           " the library's folder cannot be written: excluded laps and courses "
                           "by hand cannot be changed here");
    EXPECT_EQ(names(), before) << "the folder was written";
  }
}
#else
// The same test name on Windows, so that the test is reported there as skipped and does not
// silently vanish from the list.
TEST(SkyvaneReviewLibrary, AFolderThatCannotBeWrittenIsShownAllTheSame) {
  GTEST_SKIP() << "needs POSIX permission bits, fork and setuid";
}
#endif

}  // namespace
}  // namespace skyvane::review
