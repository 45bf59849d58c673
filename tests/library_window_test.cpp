// SPDX-License-Identifier: GPL-3.0-or-later
// The library view beside the review window: a real folder of recordings and a course,
// read into a real index, shown in real widgets on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <set>
#include <string>

#include "analysis/gates_file.h"
#include "platform/utf8_path.h"
#include "review/library/library_file_errors.h"
#include "review/library/library_progression.h"
#include "review/library/library_view.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "review/title_room.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tick_labels.h"
#include "tests/support/wait.h"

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
  // Tuesday's first sector (8 s) and monday's second lap's second (16 s) were never one lap.
  EXPECT_EQ(cell(courses, 0, 6), "24.000");
  EXPECT_EQ(courses->item(0, 6)->toolTip(),
            QStringLiteral("never flown whole: the best of each sector"));
  const auto* status = view->findChild<QLabel*>(QStringLiteral("library_status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), QDir::toNativeSeparators(QString::fromStdString(dir.str())) +
                                QStringLiteral(": 2 recordings, 1 course"));
  EXPECT_TRUE(view->file_errors()->isHidden()) << "every file was read";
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

// The lap's context menu asks why it is excluded in a dialog wide enough for its title,
// which a narrow one cut to "Exclud...he lap".
TEST_F(LibraryWindowTest, TheExcludeDialogsTitleFitsItsWidth) {
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  QTableWidget* laps = view->lap_table();
  ASSERT_GT(laps->rowCount(), 0);
  const QPoint on_row = laps->visualItemRect(laps->item(0, 0)).center();
  // The menu's item chosen as a click would: the menu closes, then the action runs (the
  // menu and its actions live until the menu's own loop ends).
  QTimer pick;
  pick.setInterval(5);
  QObject::connect(&pick, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    pick.stop();
    menu->close();
    for (QAction* action : menu->actions()) {
      if (action->text().startsWith(QStringLiteral("Exclude"))) {
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
      }
    }
  });
  QString title;
  int width = 0;
  int room = 0;
  const bool asked = test::answer_dialog<QInputDialog>(
      [&] {
        pick.start();
        emit laps->customContextMenuRequested(on_row);
      },
      [&](QInputDialog* dialog) {
        title = dialog->windowTitle();
        width = dialog->width();
        room = title_room(*dialog, title);
        dialog->reject();
      });
  ASSERT_TRUE(asked);
  EXPECT_EQ(title, QStringLiteral("Exclude the lap"));
  EXPECT_LE(title.size(), TITLE_MOST_CHARS);
  EXPECT_GE(width, room);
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

// The files that could not be read, under the status: how many, in the right number, and
// folded open, each file with the system's separators and why.
TEST_F(LibraryWindowTest, FilesThatCouldNotBeReadAreListedWithWhy) {
  std::filesystem::create_directories(dir.path() / "week 1");
  test::write_bytes(dir.path() / "week 1" / "broken.csv", "not a recording\n");
  test::write_bytes(dir.path() / "notes.csv", "");
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  LibraryFileErrors* errors = view->file_errors();
  EXPECT_FALSE(errors->isHidden());
  EXPECT_EQ(errors->fold()->text(), QStringLiteral("2 files could not be read"));
  EXPECT_TRUE(errors->table()->isHidden()) << "folded until asked";
  errors->fold()->click();
  EXPECT_FALSE(errors->table()->isHidden());
  const QTableWidget* list = errors->table();
  ASSERT_EQ(list->rowCount(), 2);
  std::set<std::string> files;
  for (int r = 0; r < list->rowCount(); ++r) {
    files.insert(cell(list, r, 0));
    EXPECT_NE(cell(list, r, 1).find("not a Skyvane CSV"), std::string::npos) << cell(list, r, 1);
  }
  const std::string broken =
      QDir::toNativeSeparators(QStringLiteral("week 1/broken.csv")).toStdString();
  EXPECT_EQ(files, (std::set<std::string>{"notes.csv", broken}));
  errors->fold()->click();
  EXPECT_TRUE(errors->table()->isHidden());

  std::filesystem::remove(dir.path() / "notes.csv");
  QSignalSpy loaded(view, &LibraryView::loaded);
  view->open_folder(QString::fromStdString(dir.str()));
  ASSERT_TRUE(loaded.wait(60000));
  EXPECT_EQ(errors->fold()->text(), QStringLiteral("1 file could not be read"));
  ASSERT_EQ(errors->table()->rowCount(), 1);
  EXPECT_EQ(cell(errors->table(), 0, 0), broken);
}

// A crash stub after the start and a flight that never reached it: each unmatched flight
// says how long it was and why no course took it.
TEST_F(LibraryWindowTest, UnmatchedFlightsSayHowLongAndWhy) {
  test::write_bytes(
      dir.path() / "stubs.csv",
      RecordingText().flight({.laps = {}}).flight({.laps = {}, .hover = true}).text());
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  QTableWidget* unmatched = view->unmatched_table();
  ASSERT_EQ(unmatched->rowCount(), 2);
  unmatched->sortByColumn(1, Qt::AscendingOrder);
  EXPECT_EQ(cell(unmatched, 0, 0), "stubs.csv");
  EXPECT_EQ(cell(unmatched, 0, 2), "2.000");
  EXPECT_EQ(cell(unmatched, 0, 3), "missed split 1 of Bando");
  EXPECT_EQ(cell(unmatched, 1, 1), "2");
  EXPECT_EQ(cell(unmatched, 1, 2), "4.000");
  EXPECT_EQ(cell(unmatched, 1, 3), "never crossed the start/finish of Bando");
}

// A library in a folder named in Polish and Japanese: the status names it as the system
// writes paths, and the settings keep it so too, read back as it was chosen.
TEST_F(LibraryWindowTest, AFolderOfAnyNameIsShownAndKeptWithTheSystemsSeparators) {
  const std::filesystem::path place = dir.path() / utf8_path("\u0141\u00f3d\u017a \u65e5\u672c");
  std::filesystem::create_directories(place);
  std::filesystem::copy(dir.path() / "Bando.gates.json", place / "Bando.gates.json");
  std::filesystem::copy(dir.path() / "monday.csv", place / "monday.csv");
  const QString folder = QString::fromStdString(utf8_name(place));
  ReviewWindow window;
  LibraryView* view = window.show_library(QDir::fromNativeSeparators(folder));
  QSignalSpy loaded(view, &LibraryView::loaded);
  ASSERT_TRUE(view->is_loaded() || loaded.wait(60000));
  const auto* status = view->findChild<QLabel*>(QStringLiteral("library_status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(),
            QDir::toNativeSeparators(folder) + QStringLiteral(": 1 recording, 1 course"));
  EXPECT_EQ(view->course_table()->rowCount(), 1);
  const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                           SETTINGS_APPLICATION);
  EXPECT_EQ(settings.value(QStringLiteral("library_folder")).toString(),
            QDir::toNativeSeparators(folder));
  EXPECT_EQ(remembered_library_folder(), QDir::fromNativeSeparators(folder));
  // A settings file written elsewhere, or by hand, with the other separators.
  write_setting(setting::LIBRARY_FOLDER, QDir::fromNativeSeparators(folder));
  EXPECT_EQ(remembered_library_folder(), QDir::fromNativeSeparators(folder));
  EXPECT_EQ(library_dialog_start(), QDir::fromNativeSeparators(folder));
}

// Twelve recordings on ten days over five weeks: the progression's date and time labels
// never meet, in the window's own 1100x700 and on a full 1920x1080 screen, each date is
// written once, and the chart keeps a height to read it at.
TEST_F(LibraryWindowTest, TheProgressionsLabelsNeverMeet) {
  constexpr std::int64_t DAY_MS = 86400000;
  const int days[] = {0, 1, 1, 3, 6, 8, 13, 15, 15, 22, 29, 34};
  for (int i = 0; i < 12; ++i) {
    test::write_bytes(dir.path() / ("session " + std::to_string(i) + ".csv"),
                      RecordingText()
                          .flight({.laps = {{31.0 - i * 0.4, 10}},
                                   .start_ms = test::DAY_2_NOON_MS + days[i] * DAY_MS})
                          .text());
  }
  ReviewWindow window;
  LibraryView* view = open_library(window);
  ASSERT_TRUE(view->is_loaded());
  LibraryProgression* chart = view->progression();
  ASSERT_EQ(chart->days_graph()->data()->size(), 11) << "ten days and monday's";
  for (const QSize size : {QSize(1100, 700), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    view->resize(size);
    ASSERT_TRUE(test::wait_until([&] {
      QApplication::processEvents();
      return view->size() == size && chart->isVisible() && chart->width() > 0;
    }));
    chart->replot();
    EXPECT_GE(chart->height(), LibraryProgression::MIN_HEIGHT);
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
      SCOPED_TRACE(axis == chart->xAxis ? "dates" : "times");
      const auto rects = test::tick_label_rects(*axis);
      const QVector<QString> labels = axis->tickVectorLabels();
      EXPECT_GE(rects.size(), 2) << chart->width() << "x" << chart->height();
      const QSet<QString> distinct(labels.begin(), labels.end());
      EXPECT_EQ(distinct.size(), labels.size()) << "a label written twice";
      for (qsizetype i = 0; i < rects.size(); ++i) {
        for (qsizetype j = i + 1; j < rects.size(); ++j) {
          EXPECT_FALSE(rects[i].intersects(rects[j]))
              << labels[i].toStdString() << " meets " << labels[j].toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace skyvane::review
