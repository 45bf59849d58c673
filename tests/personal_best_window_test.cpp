// SPDX-License-Identifier: GPL-3.0-or-later
// File > "Compare with this course's personal best" in the review window: real libraries
// of recordings in temporary folders, read into a real index, and a real window on the
// offscreen platform.

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "review/plots/lap_compare_view.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

namespace fs = std::filesystem;
using test::RecordingText;
using test::TempDir;

// The ampersand marks the menu's shortcut letter. QAction::text() returns it too, so it has to be
// part of the text that is compared.
const QString ACTION_TEXT = QStringLiteral("Compare with this course's &personal best");

// Course "Bando" is the square at 0: monday.csv flies it in 30, 25 and 28 s, tuesday.csv
// in 26 s on the next day. far.csv flies the square at 300 in 22, 24 and 23 s.
void write_monday(const fs::path& folder) {
  test::write_bytes(folder / "monday.csv",
                    RecordingText().flight({.laps = {{30, 10}, {25, 9}, {28, 9.5}}}).text());
}
void write_tuesday(const fs::path& folder) {
  test::write_bytes(
      folder / "tuesday.csv",
      RecordingText().flight({.laps = {{26, 8}}, .start_ms = test::DAY_2_NOON_MS}).text());
}
void write_far(const fs::path& folder) {
  test::write_bytes(folder / "far.csv",
                    RecordingText().flight({.laps = {{22, 8}, {24, 9}, {23, 8}}, .x = 300}).text());
}

// Stores the folder under the same organisation and application names that the review code
// declares. The temporary QSettings writes its change out when it is destroyed at the end of the
// statement. The tests call this before they build a window.
void remember_library(const fs::path& folder) {
  QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
            SETTINGS_APPLICATION)
      .setValue(QStringLiteral("library_folder"), QString::fromStdString(folder.string()));
}

// The day as the words say it: "1 Mar", and the year unless it is this one.
QString day_said(const QDate& day) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QString said = QStringLiteral("%1 %2").arg(day.day()).arg(QLatin1String(months[day.month() - 1]));
  if (day.year() != QDate::currentDate().year()) said += QStringLiteral(" %1").arg(day.year());
  return said;
}

// Looks one level deep, through the actions of each top-level menu, and not into submenus. Returns
// null when no text matches, so callers check before use.
QAction* compare_best_action(ReviewWindow& window) {
  for (QAction* menu : window.menuBar()->actions()) {
    // An entry on the menu bar need not have a menu; such an entry gives an empty list here and no
    // null pointer is followed.
    for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{}) {
      if (action->text() == ACTION_TEXT) return action;
    }
  }
  return nullptr;
}

// Gives each test a library that holds the gates of course "Bando" but no recordings. A test then
// adds recordings, remembers the library, opens a window on one lap and triggers the comparison.
class PersonalBestWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(library);
    fs::create_directories(outside);
    // A result that converts to true means that the write failed, hence ASSERT_FALSE. The folder
    // has to exist first.
    ASSERT_FALSE(write_gates_file(library / "Bando.gates.json", test::square_course(0)));
  }

  // Opens `path` on `gates` with lap `lap` chosen.
  static void open(ReviewWindow& window, const fs::path& path, const GateSet& gates,
                   const LapId& lap) {
    // A fatal failure here returns only from this helper; the calling test carries on with its
    // next line.
    ASSERT_TRUE(window.open_file(QString::fromStdString(path.string())));
    window.set_gates(gates);
    window.choose_lap(lap);
  }

  // Triggers the action and waits for its answer; returns the box it showed, if any.
  static std::optional<test::BoxSeen> compare_with_best(ReviewWindow& window) {
    QAction* action = compare_best_action(window);
    EXPECT_NE(action, nullptr);
    // Fatal ASSERTs need a function that returns void, so this one records the failure with EXPECT
    // and leaves by hand.
    if (action == nullptr) return std::nullopt;
    EXPECT_TRUE(action->isEnabled());
    return test::answer_box([&] {
      // The spy must be in place before the trigger, or a signal sent during trigger() would be
      // missed.
      QSignalSpy done(&window, &ReviewWindow::best_compare_done);
      action->trigger();
      // The count is looked at first because wait() only notices signals that arrive after it
      // starts. Without that, an answer already given would cost the full 60 s and then fail.
      EXPECT_TRUE(done.count() > 0 || done.wait(60000));
    });
  }

  // Must stay the first member: the paths and the settings below are initialised from it, in
  // declaration order, and it is destroyed after them.
  TempDir dir;
  fs::path library = dir.path() / "library";
  fs::path outside = dir.path() / "outside";
  test::OwnSettings own_settings{dir.file("settings")};
};

TEST_F(PersonalBestWindowTest, ALapIsSetAgainstThePersonalBestOfAnotherRecording) {
  write_monday(library);
  write_tuesday(library);
  remember_library(library);
  ReviewWindow window;
  QAction* action = compare_best_action(window);
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->isEnabled()) << "no recording open";

  open(window, library / "tuesday.csv", test::square_course(0), {1, 1});
  const auto box = compare_with_best(window);
  EXPECT_FALSE(box.has_value()) << box->text.toStdString();
  ASSERT_TRUE(window.compared());
  // The personal best is the reference; the chosen lap is read against it.
  EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
  EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
  EXPECT_EQ(window.compared_file().toStdString(), "monday.csv");
  // The words and the delta agree on who is ahead, and name the personal best.
  const auto* view = window.findChild<LapCompareView*>(QStringLiteral("lap_compare_view"));
  ASSERT_NE(view, nullptr);
  const QString words = view->words();
  EXPECT_TRUE(words.startsWith(QStringLiteral("Lap 1.1 is "))) << words.toStdString();
  EXPECT_TRUE(words.contains(" the personal best (lap 1.2 in monday.csv, " +
                             day_said(QDate(2026, 3, 1)) + ")"))
      << words.toStdString();
  const double end = (view->graph(4)->data()->constEnd() - 1)->value;
  EXPECT_EQ(words.contains(QStringLiteral(" behind ")), end > 0) << words.toStdString();
  EXPECT_EQ(words.contains(QStringLiteral(" ahead of ")), end < 0) << words.toStdString();
}

// The words name the day the lap set against was flown, by its flight's start in the
// library: the pilot knows a best lap by its day more than by its file.
TEST_F(PersonalBestWindowTest, TheWordsGiveTheDayThePersonalBestWasFlown) {
  const QDate today = QDate::currentDate();
  const std::int64_t today_noon_ms =
      QDateTime(today, QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
  struct Case {
    const char* name;
    bool flown_today;  // a faster lap in today.csv, flown at noon today
    const char* opened;
    LapId chosen;
    QString said;
  };
  const std::vector<Case> cases = {
      {"the personal best of another day",
       false,
       "tuesday.csv",
       {1, 1},
       "the personal best (lap 1.2 in monday.csv, " + day_said(QDate(2026, 3, 1)) + ")"},
      {"the next best, of the day after",
       false,
       "monday.csv",
       {1, 2},
       "the next best (lap 1.1 in tuesday.csv, " + day_said(QDate(2026, 3, 2)) + ")"},
      {"the personal best flown today, without its year",
       true,
       "tuesday.csv",
       {1, 1},
       "the personal best (lap 1.1 in today.csv, " + day_said(today) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir row;
    const fs::path lib = row.path() / "library";
    fs::create_directories(lib);
    ASSERT_FALSE(write_gates_file(lib / "Bando.gates.json", test::square_course(0)));
    write_monday(lib);
    write_tuesday(lib);
    if (c.flown_today) {
      test::write_bytes(
          lib / "today.csv",
          RecordingText().flight({.laps = {{20, 7}}, .start_ms = today_noon_ms}).text());
    }
    remember_library(lib);
    ReviewWindow window;
    open(window, lib / c.opened, test::square_course(0), c.chosen);
    const auto box = compare_with_best(window);
    EXPECT_FALSE(box.has_value()) << box->text.toStdString();
    const auto* view = window.findChild<LapCompareView*>(QStringLiteral("lap_compare_view"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->words().contains(c.said))
        << view->words().toStdString() << "\n  wanted: " << c.said.toStdString();
  }
}

// Where the personal best lies decides what the chosen lap is set against.
TEST_F(PersonalBestWindowTest, TheBestOfThisRecordingOrTheNextBestForTheBestItself) {
  write_monday(library);
  write_tuesday(library);
  write_far(library);
  ASSERT_FALSE(write_gates_file(gates_file_path(library / "far.csv"), test::square_course(300)));
  remember_library(library);
  struct Case {
    const char* name;
    const char* file;
    GateSet gates;
    LapId chosen;
    LapId against;
    const char* against_file;  // empty: a lap of the same recording
    bool next_best;
  };
  const std::vector<Case> cases = {
      {"the personal best elsewhere in this recording",
       "monday.csv",
       test::square_course(0),
       {1, 3},
       {1, 2},
       "",
       false},
      {"the personal best itself: the next best, of another recording",
       "monday.csv",
       test::square_course(0),
       {1, 2},
       {1, 1},
       "tuesday.csv",
       true},
      {"a course made by the recording's own gates file",
       "far.csv",
       test::square_course(300),
       {1, 2},
       {1, 1},
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewWindow window;
    open(window, library / c.file, c.gates, c.chosen);
    const auto box = compare_with_best(window);
    EXPECT_FALSE(box.has_value()) << box->text.toStdString();
    ASSERT_TRUE(window.compared());
    EXPECT_EQ(window.compared()->first, c.against);
    EXPECT_EQ(window.compared()->second, c.chosen);
    EXPECT_EQ(window.compared_file().toStdString(), c.against_file);
    EXPECT_EQ(window.statusBar()->currentMessage().contains(QStringLiteral("next best")),
              c.next_best)
        << window.statusBar()->currentMessage().toStdString();
  }
}

// What stops the comparison is said, with what to do about it.
TEST_F(PersonalBestWindowTest, WhatStopsTheComparisonIsSaid) {
  struct Case {
    const char* name;
    // Writers run on the row's library; an empty list leaves it with the gates file alone.
    std::vector<void (*)(const fs::path&)> in_library;
    bool opened_in_library;
    // Writes the opened recording next to the library, outside it; null when the recording comes
    // from the library itself.
    void (*opened)(const fs::path&);
    const char* file;
    double course_x;
    bool remembered;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"no library chosen yet",
       {write_monday},
       true,
       nullptr,
       "monday.csv",
       0,
       false,
       "File > Open Library..."},
      {"the course is not in the library",
       {write_monday},
       false,
       write_far,
       "far.csv",
       300,
       true,
       "not in the library"},
      {"the course has no lap in the library",
       {},
       false,
       write_monday,
       "monday.csv",
       0,
       true,
       "no personal best yet"},
      {"the only lap of the course is this one",
       {write_tuesday},
       true,
       nullptr,
       "tuesday.csv",
       0,
       true,
       "no other lap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row keeps the recordings of one row out of the library of the next.
    TempDir row;
    const fs::path lib = row.path() / "library";
    fs::create_directories(lib);
    ASSERT_FALSE(write_gates_file(lib / "Bando.gates.json", test::square_course(0)));
    for (auto write : c.in_library) write(lib);
    if (c.opened != nullptr) c.opened(row.path());
    // A setting left by the row before must not answer for this one.
    QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
              SETTINGS_APPLICATION)
        .remove(QStringLiteral("library_folder"));
    if (c.remembered) remember_library(lib);

    ReviewWindow window;
    open(window, (c.opened_in_library ? lib : row.path()) / c.file, test::square_course(c.course_x),
         {1, 1});
    const auto box = compare_with_best(window);
    // The text is read through `box` below, so a missing box has to end the test here, along with
    // the rows still to come.
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->text.contains(QString::fromUtf8(c.said))) << box->text.toStdString();
    // A comparison with a lap of the same recording is allowed to stand: compared_file() is empty
    // then. Only a named other file fails the check.
    EXPECT_FALSE(window.compared() && !window.compared_file().isEmpty())
        << "nothing of another recording was compared";
  }
}

// The report printed while the Compare tab shows the lap against the personal best ends
// with a page of the two, named as the tab names them.
TEST_F(PersonalBestWindowTest, TheReportHasAPageOfTheLapAgainstThePersonalBest) {
  write_monday(library);
  write_tuesday(library);
  remember_library(library);
  ReviewWindow window;
  open(window, library / "tuesday.csv", test::square_course(0), {1, 1});
  const auto plain = dir.path() / "plain.pdf";
  ASSERT_TRUE(window.export_report(QString::fromStdString(plain.string())));
  const auto box = compare_with_best(window);
  EXPECT_FALSE(box.has_value()) << box->text.toStdString();
  ASSERT_EQ(window.compared_file(), QStringLiteral("monday.csv"));
  const auto compared = dir.path() / "compared.pdf";
  ASSERT_TRUE(window.export_report(QString::fromStdString(compared.string())));
  EXPECT_EQ(test::pdf_pages(test::read_bytes(compared)),
            test::pdf_pages(test::read_bytes(plain)) + 1);

  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not found: the page's text was not read back";
  const QString last = QString::number(test::pdf_pages(test::read_bytes(compared)));
  QProcess run;
  run.start(pdftotext, {QStringLiteral("-f"), last, QStringLiteral("-l"), last,
                        QString::fromStdString(compared.string()), QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("Lap 1.2 of monday.csv (reference) against lap 1.1")))
      << text.toStdString();
  EXPECT_TRUE(text.contains("the personal best (lap 1.2 in monday.csv, " +
                            day_said(QDate(2026, 3, 1)) + ")"))
      << text.toStdString();
}

}  // namespace
}  // namespace skyvane::review
