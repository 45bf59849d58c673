// SPDX-License-Identifier: GPL-3.0-or-later
// The review window's keys and its small dialogs: Help > Keyboard built from the window's
// own actions, the lap keys, the comparison key, the titles of the dialogs it opens and
// where its file dialogs start.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "review/review_window.h"
#include "review/title_room.h"
#include "tests/support/course_csv.h"
#include "tests/support/modal.h"
#include "tests/support/named_widget.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};

QString without_mnemonic(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text;
}

QAction* action_named(const ReviewWindow& window, const char* name) {
  auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(action, nullptr) << name;
  return action;
}

// The rows of Help > Keyboard, "keys|what", as the dialog shows them.
QStringList keyboard_rows(ReviewWindow& window) {
  QStringList rows;
  const bool shown = test::answer_dialog<QDialog>(
      [&] { action_named(window, "keyboard_action")->trigger(); },
      [&](QDialog* dialog) {
        const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("keyboard_table"));
        if (table != nullptr) {
          for (int r = 0; r < table->rowCount(); ++r) {
            rows << table->item(r, 0)->text() + QLatin1Char('|') + table->item(r, 1)->text();
          }
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Keyboard"));
        dialog->reject();
      });
  EXPECT_TRUE(shown);
  return rows;
}

class ReviewKeysTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string csv = dir.file("course.csv");
  std::string other = dir.file("other day.csv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    test::write_bytes(other, test::other_day_csv_text());
  }
};

TEST_F(ReviewKeysTest, KeyboardHelpListsEveryActionWithAKeyAndTheMouseGestures) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  // A key another part of the window adds is listed without anyone writing it down.
  auto* added = new QAction(QStringLiteral("&Jump somewhere..."), &window);
  added->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+J")));
  window.addAction(added);

  const QStringList rows = keyboard_rows(window);
  int with_keys = 0;
  for (const QAction* action : window.findChildren<QAction*>()) {
    if (action->shortcuts().isEmpty()) continue;
    ++with_keys;
    const QString what = without_mnemonic(action->text());
    SCOPED_TRACE(what.toStdString());
    const QString key = action->shortcut().toString(QKeySequence::NativeText);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& row) {
      return row.endsWith(QLatin1Char('|') + what) && row.contains(key);
    })) << rows.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_GE(with_keys, 8) << "Open, Save gates, Undo, Redo, Quit, the lap keys, the help";
  EXPECT_TRUE(rows.contains(QStringLiteral("Ctrl+Alt+J|Jump somewhere")));
  for (const char* gesture : {"Double-click", "Wheel", "Space", "F|"}) {
    SCOPED_TRACE(gesture);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& row) {
      return row.startsWith(QString::fromLatin1(gesture));
    }));
  }
}

TEST_F(ReviewKeysTest, BracketsWalkTheLapsAndCShowsTheComparison) {
  ReviewWindow window;
  window.resize(1280, 720);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_gates(COURSE);
  const auto p = panels(window);
  p.plots->setFocus();
  struct Step {
    Qt::Key key;
    std::optional<LapId> chosen;
    double from;  // the plots zoomed to the lap chosen
  };
  // Lap 1.1 runs from 5 s to 44 s, lap 1.2 from 44 s to 71 s.
  const Step steps[] = {
      {Qt::Key_BracketRight, LapId{1, 1}, 5.0},
      {Qt::Key_BracketRight, LapId{1, 2}, 44.0},
      {Qt::Key_BracketRight, LapId{1, 2}, 44.0},  // the last lap stays
      {Qt::Key_BracketLeft, LapId{1, 1}, 5.0},
      {Qt::Key_BracketLeft, LapId{1, 1}, 5.0},  // so does the first
      {Qt::Key_BracketRight, LapId{1, 2}, 44.0},
  };
  int k = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(k++);
    QTest::keyClick(p.plots, step.key);
    EXPECT_EQ(p.lap_panel->chosen_lap(), step.chosen);
    EXPECT_NEAR(p.plots->time_range().lower, step.from, 1e-9);
  }
  // A lap chosen by key zooms the plots and the map to it; a double-click on either shows
  // the whole flight again.
  ASSERT_TRUE(p.map->view().has_value());
  QTest::mouseDClick(p.plots, Qt::LeftButton, {}, p.plots->boxes()[1]->rect().center());
  EXPECT_DOUBLE_EQ(p.plots->time_range().lower, 0.0);
  EXPECT_DOUBLE_EQ(p.plots->time_range().upper, 76.0);
  QTest::mouseDClick(p.map, Qt::LeftButton, {}, p.map->rect().center());
  EXPECT_FALSE(p.map->view().has_value());

  QTest::keyClick(p.plots, Qt::Key_C);
  EXPECT_EQ(p.views->currentWidget(), p.compare_tab);
  QTest::keyClick(p.compare_view, Qt::Key_C);
  EXPECT_NE(p.views->currentWidget(), p.compare_tab);
  // The tab chosen by hand, and the key's check mark follows.
  p.views->setCurrentWidget(p.compare_tab);
  EXPECT_TRUE(action_named(window, "compare_tab_action")->isChecked());
}

TEST_F(ReviewKeysTest, WithoutSplitsTheLapTableShowsNoSectorColumn) {
  struct Case {
    const char* name;
    GateSet course;
    QStringList sectors;  // the sector columns shown
  };
  const Case cases[] = {
      {"start/finish only", GateSet{test::COURSE_START_FINISH, {}}, {}},
      {"one split", COURSE, {QStringLiteral("S1 s"), QStringLiteral("S2 s")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewWindow window;
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    window.set_gates(c.course);
    const QTableWidget* table = panels(window).lap_panel->table();
    ASSERT_EQ(table->rowCount(), 2);
    QStringList shown;
    int width = 0;
    for (int col = 0; col < table->columnCount(); ++col) {
      if (table->isColumnHidden(col)) continue;
      width += table->columnWidth(col);
      const QString title = table->horizontalHeaderItem(col)->text();
      if (QRegularExpression(QStringLiteral("^S\\d+ s$")).match(title).hasMatch()) shown << title;
    }
    EXPECT_EQ(shown, c.sectors);
    EXPECT_EQ(panels(window).lap_panel->columns_width(), width) << "hidden columns take no room";
  }
}

// The compare dialogs: the file dialog opens among the recording's neighbours, not in
// the folder the program was started from, and each title is short enough to show
// whole in a title bar of the dialog's width.
TEST_F(ReviewKeysTest, CompareWithARecordingStartsBesideItAndItsTitlesFit) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  QAction* compare = nullptr;
  for (QAction* top : window.menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    for (QAction* action : top->menu()->actions()) {
      if (action->text().startsWith(QStringLiteral("Compare with a &lap"))) compare = action;
    }
  }
  ASSERT_NE(compare, nullptr);
  struct Seen {
    QString title;
    int width = 0;
    int room = 0;
  };
  std::vector<Seen> seen;
  QString folder;
  const bool chose = test::answer_dialog<QInputDialog>(
      [&] {
        const bool asked = test::answer_dialog<QFileDialog>(
            [&] { compare->trigger(); },
            [&](QFileDialog* dialog) {
              folder = dialog->directory().absolutePath();
              seen.push_back({dialog->windowTitle(), dialog->width(),
                              title_room(*dialog, dialog->windowTitle())});
              dialog->selectFile(QString::fromStdString(other));
              static_cast<QDialog*>(dialog)->accept();
            });
        EXPECT_TRUE(asked);
      },
      [&](QInputDialog* dialog) {
        dialog->show();  // laid out at its size
        seen.push_back(
            {dialog->windowTitle(), dialog->width(), title_room(*dialog, dialog->windowTitle())});
        dialog->accept();
      });
  EXPECT_TRUE(chose);
  EXPECT_EQ(folder, QDir(QString::fromStdString(dir.path().string())).absolutePath());
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.title.toStdString());
    EXPECT_LE(s.title.size(), TITLE_MOST_CHARS);
    EXPECT_GE(s.width, s.room);
  }
  // The lap chosen in the dialog is the reference now.
  EXPECT_FALSE(window.compared_file().isEmpty());
}

// Every dialog a menu item opens ("...") has a title short enough for a title bar, and
// the small ones that ask a question are as wide as their title needs.
TEST_F(ReviewKeysTest, EveryMenuDialogsTitleIsShort) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_lap(LapId{1, 2});
  int opened = 0;
  for (QAction* top : window.menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    for (QAction* action : top->menu()->actions()) {
      if (!action->text().endsWith(QStringLiteral("...")) || !action->isEnabled()) continue;
      SCOPED_TRACE(without_mnemonic(action->text()).toStdString());
      QString title;
      const bool shown =
          test::answer_dialog<QDialog>([&] { action->trigger(); },
                                       [&](QDialog* dialog) {
                                         title = dialog->windowTitle();
                                         if (qobject_cast<QInputDialog*>(dialog) != nullptr) {
                                           EXPECT_GE(dialog->width(), title_room(*dialog, title));
                                         }
                                         dialog->done(QDialog::Rejected);
                                       });
      if (!shown) continue;
      ++opened;
      EXPECT_FALSE(title.isEmpty());
      EXPECT_LE(title.size(), TITLE_MOST_CHARS) << title.toStdString();
    }
  }
  EXPECT_GE(opened, 5) << "Open, Open Library, Export report, Channels, Keyboard at least";
}

}  // namespace
}  // namespace skyvane::review
