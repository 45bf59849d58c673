// SPDX-License-Identifier: GPL-3.0-or-later
// Which laps the review compares, asked of the comparer alone: its refusals are values,
// each with the box it is shown in, and no box is raised while it decides. Real
// recordings and gates files in a folder of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/gates_file.h"
#include "review/laps/lap_comparer.h"
#include "tests/support/course_csv.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::TempDir;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};

class LapComparerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    auto loaded = load_recording(QString::fromStdString(csv));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Recording>>(loaded));
    shown = std::get<std::shared_ptr<const Recording>>(std::move(loaded));
    comparer.set_recording(shown);
    best_and_next = comparer.set_laps(find_laps(shown->csv, shown->flights, COURSE), COURSE);
  }

  QString other_path() const { return QString::fromStdString(dir.file("other.csv")); }

  TempDir dir;
  std::string csv = dir.file("course.csv");
  std::shared_ptr<const Recording> shown;
  std::optional<LapId> chosen;
  LapComparer comparer{[this] { return chosen; }};
  std::optional<ComparedLaps> best_and_next;
};

TEST_F(LapComparerTest, TheLapsOfARecordingArriveAsTheBestAgainstTheNextBest) {
  ASSERT_TRUE(best_and_next.has_value());
  EXPECT_EQ(best_and_next->reference.id, (LapId{1, 2}));
  EXPECT_EQ(best_and_next->other.id, (LapId{1, 1}));
  EXPECT_EQ(best_and_next->reference_csv, &shown->csv);
  EXPECT_EQ(best_and_next->other_csv, &shown->csv);
  EXPECT_TRUE(best_and_next->elsewhere_file.isEmpty());
  // The lap chosen in the table is the reference once it is a lap here.
  EXPECT_EQ(comparer.reference_lap(), (LapId{1, 2}));
  chosen = LapId{1, 1};
  EXPECT_EQ(comparer.reference_lap(), (LapId{1, 1}));
  chosen = LapId{3, 1};
  EXPECT_EQ(comparer.reference_lap(), (LapId{1, 2}));
  // A lap that is not one of the recording's is no comparison, and nothing to tell.
  EXPECT_FALSE(comparer.compare({1, 1}, {4, 4}).has_value());
  EXPECT_EQ(comparer.compared(), (std::pair<LapId, LapId>{{1, 2}, {1, 1}}));
}

TEST_F(LapComparerTest, ALapElsewhereIsRefusedWithTheReasonAndTheBoxItIsShownIn) {
  const std::filesystem::path other = dir.path() / "other.csv";
  const std::filesystem::path other_gates = dir.path() / "other.gates.json";
  struct Case {
    const char* name;
    std::optional<std::string> recording;  // none: no file there
    std::optional<std::string> gates;      // its gates file beside it, none without
    Refusal::Box box;
    std::optional<QString> reason;  // none: only that there is one
  };
  std::string moved_gates;
  {
    const GateSet moved{test::COURSE_START_FINISH, {{95, 40, 105, 40}}};
    ASSERT_FALSE(write_gates_file(other_gates, moved).has_value());
    moved_gates = test::read_bytes(other_gates);
  }
  const std::string hover = test::RecordingText().flight({.laps = {}, .hover = true}).text();
  const Case cases[] = {
      {"no file", std::nullopt, std::nullopt, Refusal::Box::Warning, std::nullopt},
      {"not a recording", "hello, world\n", std::nullopt, Refusal::Box::Warning, std::nullopt},
      {"another course", test::other_day_csv_text(), moved_gates, Refusal::Box::Warning,
       QStringLiteral("other.csv is of another course: its gates (other.gates.json) differ from "
                      "this recording's. Laps are compared on one course only.")},
      {"a broken gates file", test::other_day_csv_text(), "{", Refusal::Box::Warning, std::nullopt},
      {"no lap round the course", hover, std::nullopt, Refusal::Box::Information,
       QStringLiteral("other.csv has no lap round this course.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(other);
    std::filesystem::remove(other_gates);
    if (c.recording) test::write_bytes(other.string(), *c.recording);
    if (c.gates) test::write_bytes(other_gates.string(), *c.gates);
    const auto found = comparer.laps_elsewhere(other_path());
    const auto* refusal = std::get_if<Refusal>(&found);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->box, c.box);
    EXPECT_FALSE(refusal->reason.isEmpty());
    if (c.reason) {
      EXPECT_EQ(refusal->reason, *c.reason);
    }
    // Refused, the laps compared stay as they were.
    EXPECT_EQ(comparer.compared(), (std::pair<LapId, LapId>{{1, 2}, {1, 1}}));
    EXPECT_EQ(comparer.compared_file(), QString());
  }
}

TEST_F(LapComparerTest, ALapElsewhereIsComparedOnThisCourseAndALapItLacksIsRefused) {
  test::write_bytes(dir.file("other.csv"), test::other_day_csv_text());
  const Comparison missing = comparer.compare_with_file(other_path(), {1, 9});
  ASSERT_TRUE(std::holds_alternative<Refusal>(missing));
  EXPECT_EQ(std::get<Refusal>(missing).box, Refusal::Box::Warning);
  EXPECT_EQ(std::get<Refusal>(missing).reason, QStringLiteral("other.csv has no lap 1.9."));

  chosen = LapId{1, 1};
  const Comparison shown_laps = comparer.compare_with_file(other_path(), {1, 1});
  ASSERT_TRUE(std::holds_alternative<ComparedLaps>(shown_laps));
  const auto& laps = std::get<ComparedLaps>(shown_laps);
  // The chosen lap is read against the lap of the other recording, its reference.
  EXPECT_EQ(laps.reference.id, (LapId{1, 1}));
  EXPECT_EQ(laps.other.id, (LapId{1, 1}));
  EXPECT_DOUBLE_EQ(laps.reference.time_s, 40.0);
  EXPECT_NE(laps.reference_csv, &shown->csv);
  EXPECT_EQ(laps.other_csv, &shown->csv);
  EXPECT_EQ(laps.elsewhere_file, QStringLiteral("other.csv"));
  EXPECT_TRUE(laps.reference_elsewhere);
  EXPECT_EQ(laps.reference_name, QStringLiteral("lap 1.1 of other.csv"));
  EXPECT_TRUE(comparer.reference_is_elsewhere());

  // The cursor in this recording's lap 1.1 is in the lap read against the reference; a
  // lap elsewhere is never the one the cursor is in, so a cursor asked for on the plots
  // goes to this recording's lap.
  const CursorInLaps in = comparer.cursor_in_laps(0, 15.0);
  EXPECT_EQ(in.side, CursorInLaps::Side::Other);
  ASSERT_TRUE(in.into.has_value());
  EXPECT_DOUBLE_EQ(*in.into, 10.0);
  const auto target = comparer.cursor_target(0, 60.0, 3.0, 7.0);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->lap.id, (LapId{1, 1}));
  EXPECT_DOUBLE_EQ(target->time, 5.0 + 7.0);
}

TEST_F(LapComparerTest, ThePersonalBestIsRefusedAtOnceWithoutALapOrALibrary) {
  EXPECT_EQ(comparer.find_personal_best(QString()).state, BestRequest::State::Refused);
  EXPECT_EQ(comparer.find_personal_best(QString()).refusal.box, Refusal::Box::Information);
  EXPECT_EQ(comparer.find_personal_best(QString()).refusal.reason,
            QStringLiteral("No library chosen yet: choose the folder of your recordings with "
                           "File > Open Library..., then compare again."));

  LapComparer empty{[] { return std::optional<LapId>(); }};
  const BestRequest none = empty.find_personal_best(QString::fromStdString(dir.str()));
  EXPECT_EQ(none.state, BestRequest::State::Refused);
  EXPECT_EQ(none.refusal.reason, NO_LAP_YET);
  const auto nothing = empty.laps_elsewhere(QString::fromStdString(csv));
  ASSERT_TRUE(std::holds_alternative<Refusal>(nothing));
  EXPECT_EQ(std::get<Refusal>(nothing).reason, NO_LAP_YET);
  EXPECT_EQ(std::get<Refusal>(nothing).box, Refusal::Box::Information);
}

}  // namespace
}  // namespace skyvane::review
