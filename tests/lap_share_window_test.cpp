// SPDX-License-Identifier: GPL-3.0-or-later
// A lap handed to a friend: File > Export lap... writes it as a recording of its own, which
// opens and compares like any recording and counts on its course in a library; File >
// Export view... keeps the window's panes as a picture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "library/library_index.h"
#include "review/plots/lap_compare_view.h"
#include "review/review_window.h"
#include "tests/support/course_csv.h"
#include "tests/support/library_result.h"
#include "tests/support/menu_action.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::file_action;
using test::panels;
using test::TempDir;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};

// The lines of `text`, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// What a pilot saw and did in the two dialogs of File > Export lap...
struct ExportAnswers {
  QStringList laps_offered;
  QString lap_offered_first;
  QString path_offered;
  bool asked_lap = false;
  bool asked_path = false;
};

// File > Export lap..., the lap offered and the path offered taken, into `folder` when
// given.
ExportAnswers export_through_menu(ReviewWindow& window, const QString& folder = {}) {
  ExportAnswers seen;
  QAction* action = file_action(window, QStringLiteral("E&xport lap..."));
  if (action == nullptr) {
    ADD_FAILURE() << "no File > Export lap...";
    return seen;
  }
  seen.asked_path = test::answer_dialog<QFileDialog>(
      [&] {
        seen.asked_lap =
            test::answer_dialog<QInputDialog>([&] { action->trigger(); },
                                              [&](QInputDialog* dialog) {
                                                seen.laps_offered = dialog->comboBoxItems();
                                                seen.lap_offered_first = dialog->textValue();
                                                dialog->accept();
                                              });
      },
      [&](QFileDialog* dialog) {
        seen.path_offered = dialog->selectedFiles().value(0);
        if (!folder.isEmpty()) {
          dialog->selectFile(folder + QStringLiteral("/") +
                             QFileInfo(seen.path_offered).fileName());
        }
        static_cast<QDialog*>(dialog)->accept();
      });
  return seen;
}

class LapShareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  }

  TempDir dir;
  std::string csv = dir.file("course.csv");
  TempDir settings;
  test::OwnSettings own_settings{settings.file("settings")};
};

TEST_F(LapShareWindowTest, AnExportedLapOpensAndComparesLikeAnyRecording) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_lap({1, 1});
  const ExportAnswers seen = export_through_menu(window);
  ASSERT_TRUE(seen.asked_lap);
  ASSERT_TRUE(seen.asked_path);
  EXPECT_EQ(seen.laps_offered,
            (QStringList{QStringLiteral("1.1  39.000 s"), QStringLiteral("1.2  27.000 s  best")}));
  EXPECT_EQ(seen.lap_offered_first, QStringLiteral("1.1  39.000 s")) << "the chosen lap";
  const auto exported = dir.path() / "course lap 1.1.csv";
  // A file dialog names files with Qt's separators on every system.
  EXPECT_EQ(seen.path_offered,
            QDir::fromNativeSeparators(QString::fromStdString(exported.string())));

  // The header and rows 0 to 5 of the recording, as they are in it.
  const auto source = lines_of(test::course_csv_text());
  std::string expected;
  for (std::size_t line = 0; line <= 6; ++line) expected += source[line];
  EXPECT_EQ(test::read_bytes(exported), expected);
  const auto gates = read_gates_file(dir.path() / "course lap 1.1.gates.json");
  ASSERT_TRUE(std::holds_alternative<GateSet>(gates));
  EXPECT_EQ(std::get<GateSet>(gates), COURSE);

  // The best lap of the recording shown, against the exported one from the menu, whose
  // file dialog opens in the shown recording's folder.
  window.choose_lap({1, 2});
  QAction* compare =
      file_action(window, QStringLiteral("Compare with a &lap of another recording"));
  ASSERT_NE(compare, nullptr);
  QString opened_in;
  QStringList offered;
  const bool chose_file = test::answer_dialog<QFileDialog>(
      [&] {
        test::answer_dialog<QInputDialog>([&] { compare->trigger(); },
                                          [&](QInputDialog* dialog) {
                                            offered = dialog->comboBoxItems();
                                            dialog->accept();
                                          });
      },
      [&](QFileDialog* dialog) {
        opened_in = dialog->directory().absolutePath();
        dialog->selectFile(QString::fromStdString(exported.string()));
        static_cast<QDialog*>(dialog)->accept();
      });
  ASSERT_TRUE(chose_file);
  EXPECT_EQ(opened_in, QDir(QString::fromStdString(dir.str())).absolutePath());
  EXPECT_EQ(offered, QStringList{QStringLiteral("1.1  39.000 s  best")});
  ASSERT_TRUE(window.compared().has_value());
  EXPECT_EQ(window.compared_file(), QStringLiteral("course lap 1.1.csv"));
  EXPECT_EQ(panels(window).compare_view->words(),
            QStringLiteral("Lap 1.2 is 12.000 s ahead of lap 1.1 of course lap 1.1.csv; 10.00 s "
                           "of it in S2"));

  // Opened on its own, with its course found beside it.
  ASSERT_TRUE(window.open_file(QString::fromStdString(exported.string())));
  ASSERT_EQ(window.laps().laps.size(), 1U);
  EXPECT_EQ(window.laps().laps[0].id, (LapId{1, 1}));
  EXPECT_EQ(window.laps().laps[0].time_s, 39.0);
}

TEST_F(LapShareWindowTest, ExportingALapSaysWhatStopsIt) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  const auto box = test::answer_box([&] {
    EXPECT_FALSE(window.export_lap({1, 2}, QString::fromStdString(dir.file("gone/lap.csv"))));
  });
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->icon, QMessageBox::Warning);
  EXPECT_TRUE(box->text.startsWith(QString::fromStdString(dir.file("gone/lap.csv")) +
                                   QStringLiteral(": cannot write: ")))
      << box->text.toStdString();

  // Without gates there is no lap to export: the pilot is told how to get one.
  window.set_gates(std::nullopt);
  QAction* action = file_action(window, QStringLiteral("E&xport lap..."));
  ASSERT_NE(action, nullptr);
  const auto no_laps = test::answer_box([&] { action->trigger(); });
  ASSERT_TRUE(no_laps.has_value());
  EXPECT_EQ(no_laps->text, QStringLiteral("There is no lap to export yet: place the start/finish "
                                          "gate on the map first."));
  EXPECT_EQ(test::entries_under(dir.path()),
            (std::set<std::string>{"course.csv", "course.gates.json"}));
}

// Exported into a library's folder, the lap counts on the library's course of the same
// gates, as the recording's own laps do.
TEST_F(LapShareWindowTest, AnExportedLapCountsOnItsCourseInTheLibrary) {
  const auto library = dir.path() / "library";
  std::filesystem::create_directories(library);
  ASSERT_FALSE(write_gates_file(library / "Bando.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_lap({1, 2});
  const ExportAnswers seen = export_through_menu(window, QString::fromStdString(library.string()));
  ASSERT_TRUE(seen.asked_path);
  ASSERT_TRUE(std::filesystem::exists(library / "course lap 1.2.csv"));

  auto opened = LibraryIndex::open(library);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<LibraryIndex>>(opened));
  auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  EXPECT_EQ(test::answer(index.update()).read, 1U);
  const auto laps = test::answer(index.course_laps("Bando"));
  ASSERT_EQ(laps.size(), 1U);
  EXPECT_EQ(laps[0].place, (LapPlace{"course lap 1.2.csv", 1, 1}));
  EXPECT_EQ(laps[0].time_s, 27.0);
  EXPECT_EQ(laps[0].sectors_s, (std::vector<std::optional<double>>{8.0, 19.0}));
  EXPECT_TRUE(test::answer(index.unmatched()).empty());
}

TEST_F(LapShareWindowTest, ExportViewWritesThePanesAsShown) {
  ReviewWindow window;
  window.resize(1200, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_lap({1, 2});
  QAction* action = file_action(window, QStringLiteral("Export &view..."));
  ASSERT_NE(action, nullptr);
  QString offered;
  ASSERT_TRUE(test::answer_dialog<QFileDialog>([&] { action->trigger(); },
                                               [&](QFileDialog* dialog) {
                                                 offered = dialog->selectedFiles().value(0);
                                                 static_cast<QDialog*>(dialog)->accept();
                                               }));
  EXPECT_EQ(offered,
            QDir::fromNativeSeparators(QString::fromStdString(dir.file("course view.png"))));
  const QImage written(offered);
  ASSERT_FALSE(written.isNull());
  const QImage shown = window.centralWidget()->grab().toImage();
  EXPECT_EQ(written.size(), shown.size());
  EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) ==
              shown.convertToFormat(QImage::Format_RGB32))
      << "the panes as they are on screen";

  const QString gone = QString::fromStdString(dir.file("gone/view.png"));
  const auto box = test::answer_box([&] { EXPECT_FALSE(window.export_view(gone)); });
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(box->text.startsWith(gone + QStringLiteral(": cannot be written: ")))
      << box->text.toStdString();
}

// The report's last page is the comparison on the Compare tab, when that tab is shown:
// two laps of this recording, or one of them against a lap handed over in a file.
TEST_F(LapShareWindowTest, TheReportHasAPageForTheLapsComparedOnScreen) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(window.export_lap({1, 2}, QString::fromStdString(dir.file("handed.csv"))));
  auto pages = [&](const char* name) {
    const std::string out = dir.file(name);
    EXPECT_TRUE(window.export_report(QString::fromStdString(out))) << name;
    return test::pdf_pages(test::read_bytes(out));
  };
  // The flight's page and the laps page.
  EXPECT_EQ(pages("flight tab.pdf"), 2U);

  ASSERT_TRUE(window.compare({1, 2}, {1, 1}));
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  EXPECT_EQ(pages("two laps.pdf"), 3U);

  window.choose_lap({1, 1});
  ASSERT_TRUE(window.compare_with_file(QString::fromStdString(dir.file("handed.csv")), {1, 1}));
  EXPECT_EQ(pages("handed lap.pdf"), 3U);
  // Where poppler's pdftotext is installed, the page is read back: it names the laps as
  // the Compare tab does and says who is ahead.
  if (const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
      !pdftotext.isEmpty()) {
    QProcess run;
    run.start(pdftotext,
              {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"),
               QString::fromStdString(dir.file("handed lap.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Lap 1.1 of handed.csv (reference) against lap 1.1")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lap 1.1 is 12.000 s behind lap 1.1 of handed.csv")))
        << text.toStdString();
  }

  panels(window).views->setCurrentWidget(panels(window).plot_stack);
  EXPECT_EQ(pages("back on the flight tab.pdf"), 2U);
}

}  // namespace
}  // namespace skyvane::review
