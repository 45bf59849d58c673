// SPDX-License-Identifier: GPL-3.0-or-later
// The library view beside the review window: a real folder of recordings and a course,
// read into a real index, shown in real widgets on the offscreen platform.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <filesystem>
#include <string>

#include "analysis/gates_file.h"
#include "review/library/library_progression.h"
#include "review/library/library_view.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::RecordingText;
using test::TempDir;

// Course "Bando": monday.csv flies 30, 25 and 28 s on day 1, tuesday.csv 26 s on day 2.
class LibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(write_gates_file(dir.path() / "Bando.gates.json", test::square_course(0)));
    test::write_bytes(dir.path() / "monday.csv",
                      RecordingText().flight({.laps = {{30, 10}, {25, 9}, {28, 9.5}}}).text());
    test::write_bytes(
        dir.path() / "tuesday.csv",
        RecordingText().flight({.laps = {{26, 8}}, .start_ms = test::DAY_2_NOON_MS}).text());
  }

  // The view once the library is read.
  LibraryView* open_library(ReviewWindow& window) {
    LibraryView* view = window.show_library(QString::fromStdString(dir.str()));
    QSignalSpy loaded(view, &LibraryView::loaded);
    EXPECT_TRUE(view->is_loaded() || loaded.wait(60000));
    return view;
  }

  static std::string cell(const QTableWidget* table, int row, int column) {
    const auto* item = table->item(row, column);
    return item ? item->text().toStdString() : std::string("(none)");
  }

  TempDir dir;
  test::OwnSettings own_settings{dir.file("settings")};
};

TEST_F(LibraryWindowTest, TheLibraryOpensWithACoursesPersonalBestAndItsDays) {
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  const QTableWidget* courses = view->course_table();
  ASSERT_EQ(courses->rowCount(), 1);
  EXPECT_EQ(cell(courses, 0, 0), "Bando");
  EXPECT_EQ(cell(courses, 0, 1), "25.000");
  EXPECT_EQ(cell(courses, 0, 2), "1.2 in monday.csv");
  EXPECT_EQ(cell(courses, 0, 4), "83.000") << "30 + 25 + 28";
  EXPECT_EQ(view->chosen_course(), QStringLiteral("Bando"));

  // The course's laps, best first, the best one named.
  const QTableWidget* laps = view->lap_table();
  ASSERT_EQ(laps->rowCount(), 4);
  EXPECT_EQ(cell(laps, 0, 0), "25.000");
  EXPECT_EQ(cell(laps, 0, 4), "personal best");
  EXPECT_EQ(cell(laps, 1, 2), "tuesday.csv");

  // The progression: the best of each of the two days, the personal best marked on day 1.
  const LibraryProgression* chart = view->progression();
  ASSERT_EQ(chart->days_graph()->data()->size(), 2);
  EXPECT_EQ(chart->days_graph()->data()->at(0)->value, 25.0);
  EXPECT_EQ(chart->days_graph()->data()->at(1)->value, 26.0);
  ASSERT_EQ(chart->best_graph()->data()->size(), 1);
  EXPECT_EQ(chart->best_graph()->data()->at(0)->key, chart->days_graph()->data()->at(0)->key);

  // The sessions sort by any column; the fastest session first by best lap.
  QTableWidget* sessions = view->session_table();
  ASSERT_EQ(sessions->rowCount(), 2);
  sessions->sortByColumn(4, Qt::AscendingOrder);
  EXPECT_EQ(cell(sessions, 0, 6), "monday.csv");
  sessions->sortByColumn(4, Qt::DescendingOrder);
  EXPECT_EQ(cell(sessions, 0, 6), "tuesday.csv");

  // The folder is remembered for the next File > Open Library...
  const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                           SETTINGS_APPLICATION);
  EXPECT_EQ(settings.value(QStringLiteral("library_folder")).toString(),
            QString::fromStdString(dir.str()));
}

// File > Open Library... starts at the folder of the last recording opened, the first
// time, and at the library chosen after that.
TEST_F(LibraryWindowTest, OpenLibraryStartsAtTheLastRecordingsFolderThenRemembers) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(dir.file("monday.csv"))));
  QAction* open = nullptr;
  for (QAction* menu : window.menuBar()->actions()) {
    for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{}) {
      if (action->text() == QStringLiteral("Open &Library...")) open = action;
    }
  }
  ASSERT_NE(open, nullptr);
  auto choose = [&](const std::filesystem::path& expected_start) {
    QString started;
    const bool asked = test::answer_dialog<QFileDialog>([&] { open->trigger(); },
                                                        [&](QFileDialog* dialog) {
                                                          started =
                                                              dialog->directory().absolutePath();
                                                          static_cast<QDialog*>(dialog)->accept();
                                                        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(std::filesystem::path(started.toStdString()), expected_start);
  };
  choose(dir.path());
  auto* view = window.findChild<LibraryView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::filesystem::path(view->folder().toStdString()), dir.path());
  view->close();  // deletes itself

  // Another library chosen by hand is where the next look starts, whatever was opened.
  std::filesystem::create_directories(dir.path() / "elsewhere");
  QSettings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
            SETTINGS_APPLICATION)
      .setValue(QStringLiteral("library_folder"),
                QString::fromStdString((dir.path() / "elsewhere").string()));
  choose(dir.path() / "elsewhere");
}

TEST_F(LibraryWindowTest, ALapComparedWithThePersonalBestOfAnotherRecording) {
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  const auto box = test::answer_box([&] {
    EXPECT_TRUE(view->compare_with_best({"tuesday.csv", 1, 1}));
  });
  EXPECT_FALSE(box.has_value()) << box->text.toStdString();
  // The review window shows tuesday's lap on the library's course, against monday's best.
  ASSERT_NE(window.recording(), nullptr);
  EXPECT_EQ(std::filesystem::path(window.recording()->path.toStdString()).filename(),
            "tuesday.csv");
  ASSERT_EQ(window.laps().laps.size(), 1u) << "the course's gates came with the lap";
  ASSERT_TRUE(window.compared());
  // Monday's best is the reference tuesday's lap is read against.
  EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
  EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
  EXPECT_EQ(window.compared_file(), QStringLiteral("monday.csv"));
}

TEST_F(LibraryWindowTest, AnExcludedLapGivesUpThePersonalBest) {
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  QSignalSpy loaded(view, &LibraryView::loaded);
  view->exclude_lap({"monday.csv", 1, 2}, QStringLiteral("cut the corner"));
  ASSERT_TRUE(view->is_loaded() || loaded.wait(60000));
  EXPECT_EQ(cell(view->course_table(), 0, 1), "26.000");
  EXPECT_EQ(cell(view->course_table(), 0, 2), "1.1 in tuesday.csv");
  const QTableWidget* laps = view->lap_table();
  bool named = false;
  for (int r = 0; r < laps->rowCount(); ++r) {
    if (cell(laps, r, 0) == "25.000") named = cell(laps, r, 4) == "excluded: cut the corner";
  }
  EXPECT_TRUE(named);
}

// The library's folder taken away while the view shows it (a stick pulled out): the
// pilot's choice that cannot be kept, and the reading that cannot be made, are each
// told in a box in the library's own words, and the view stays.
TEST_F(LibraryWindowTest, ALibraryGoneMidSessionIsToldInABox) {
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  const std::filesystem::path away = dir.path().string() + " away";
  std::filesystem::rename(dir.path(), away);

  const auto kept = test::answer_box([&] {
    view->exclude_lap({"monday.csv", 1, 2}, QStringLiteral("cut the corner"));
  });
  ASSERT_TRUE(kept.has_value()) << "no box for a choice that could not be kept";
  EXPECT_EQ(kept->icon, QMessageBox::Warning);
  EXPECT_FALSE(kept->text.isEmpty());
  EXPECT_FALSE(kept->text.contains(QStringLiteral("unexpected"))) << kept->text.toStdString();

  QSignalSpy loaded(view, &LibraryView::loaded);
  const auto read = test::answer_box([&] {
    view->open_folder(QString::fromStdString(dir.str()));
    EXPECT_TRUE(loaded.wait(60000));
  });
  ASSERT_TRUE(read.has_value()) << "no box for a library that could not be read";
  EXPECT_EQ(read->text.toStdString(), dir.str() + ": not a folder");
  EXPECT_EQ(view->course_table()->rowCount(), 0);
  EXPECT_EQ(view->progression()->empty_text(), QStringLiteral("The library could not be read"));
  std::filesystem::rename(away, dir.path());
}

// A decisions file the pilot broke by hand: the library is shown without its decisions,
// the view says why they cannot be changed, and a change is refused in a box rather than
// written over the file.
TEST_F(LibraryWindowTest, ABrokenDecisionsFileIsSaidAndNeverWrittenOver) {
  const std::string broken = "{\"format\": 1, \"excluded_laps\": [{\"file\": \"monday.csv\",\n";
  test::write_bytes(dir.path() / LIBRARY_DECISIONS_NAME, broken);
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  EXPECT_EQ(cell(view->course_table(), 0, 1), "25.000");
  const auto* status = view->findChild<QLabel*>(QStringLiteral("library_status"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().contains(QStringLiteral("mend or move the file to change decisions")))
      << status->text().toStdString();
  ASSERT_EQ(view->report().errors.size(), 1u);
  EXPECT_EQ(view->report().errors[0].file, LIBRARY_DECISIONS_NAME);

  const auto box = test::answer_box([&] {
    view->exclude_lap({"monday.csv", 1, 2}, QStringLiteral("cut the corner"));
  });
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->icon, QMessageBox::Warning);
  EXPECT_TRUE(box->text.contains(QString::fromStdString(LIBRARY_DECISIONS_NAME)))
      << box->text.toStdString();
  EXPECT_EQ(test::read_bytes(dir.path() / LIBRARY_DECISIONS_NAME), broken);
}

}  // namespace
}  // namespace skyvane::review
