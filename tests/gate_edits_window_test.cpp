// SPDX-License-Identifier: GPL-3.0-or-later
// The review window keeps the gates a pilot draws: Undo and Redo step through placing,
// moving and deleting them, and a course with unsaved changes is asked about, in a real
// box, before another recording opens or the window closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "review/library/library_view.h"
#include "review/map/gate_layer.h"
#include "review/map/track_map.h"
#include "review/review_window.h"
#include "tests/support/course_csv.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;
using test::TempDir;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};
const Gate OTHER_SPLIT{-5, 50, 5, 50};  // across the left edge

using Answer = std::function<void(QWidget*)>;

// Runs `action`, answering each modal box or dialog it shows with the next of `answers`
// in turn (one more is refused, so a test never hangs on it); returns what each said:
// a box's text, a dialog's title.
std::vector<QString> answer_each(const std::function<void()>& action, std::vector<Answer> answers) {
  std::vector<QString> said;
  std::size_t next = 0;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    said.push_back(box != nullptr ? box->text() : modal->windowTitle());
    if (next < answers.size()) {
      answers[next++](modal);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    }
  });
  poll.start();
  action();
  poll.stop();
  return said;
}

Answer press(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    ASSERT_NE(box->button(button), nullptr);
    box->button(button)->click();
  };
}

// The save dialog as offered: accepted, or cancelled; `offered` gets the file it offered.
Answer save_dialog(bool accept, QString* offered = nullptr) {
  return [accept, offered](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    if (offered != nullptr && !dialog->selectedFiles().isEmpty()) {
      *offered = dialog->selectedFiles().constFirst();
    }
    if (accept) {
      static_cast<QDialog*>(dialog)->accept();
    } else {
      dialog->reject();
    }
  };
}

// The action of the window's menu `menu` whose text starts with `text`.
QAction* menu_action(const ReviewWindow& window, const QString& menu, const QString& text) {
  for (QAction* top : window.menuBar()->actions()) {
    if (top->menu() == nullptr || top->text() != menu) continue;
    for (QAction* action : top->menu()->actions()) {
      if (action->text().startsWith(text)) return action;
    }
  }
  return nullptr;
}

std::optional<GateSet> gates_in(const std::filesystem::path& path) {
  auto read = read_gates_file(path);
  if (auto* gates = std::get_if<GateSet>(&read)) return *gates;
  return std::nullopt;
}

class GateEditsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("course.csv");
  std::string other = dir.file("other.csv");
  std::filesystem::path beside = dir.path() / "course.gates.json";
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    test::write_bytes(other, test::course_csv_text());
  }

  // A split added, as the tool bar and a drag on the map add it.
  static void add_split(ReviewWindow& window, const Gate& gate) {
    panels(window).gate_layer->set_tool(GateLayer::Tool::Split);
    panels(window).gate_layer->place_gate(QPointF(gate.x1, gate.z1), QPointF(gate.x2, gate.z2));
  }
};

TEST_F(GateEditsTest, UndoAndRedoStepThroughPlacingMovingAndDeleting) {
  ReviewWindow window;
  window.resize(1200, 800);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  auto* layer = panels(window).gate_layer;
  auto* map = panels(window).map;
  QAction* undo = menu_action(window, "&Edit", "&Undo");
  QAction* redo = menu_action(window, "&Edit", "&Redo");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));

  // Place start/finish and a split with the mouse, as the pilot draws them.
  const auto frame = map->frame(map->rect());
  ASSERT_TRUE(frame.has_value());
  auto drag = [&](QPointF from, QPointF to) {
    const QPoint a = frame->to_screen(from.x(), from.y()).toPoint();
    const QPoint b = frame->to_screen(to.x(), to.y()).toPoint();
    QTest::mousePress(map, Qt::LeftButton, {}, a);
    QTest::mouseMove(map, b);
    QTest::mouseRelease(map, Qt::LeftButton, {}, b);
  };
  layer->set_tool(GateLayer::Tool::StartFinish);
  drag({50, -5}, {50, 5});
  ASSERT_TRUE(layer->has_start_finish());
  const GateSet placed_start = *layer->gates();
  EXPECT_EQ(panels(window).lap_panel->table()->rowCount(), 2);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "&Undo place start/finish");
  layer->set_tool(GateLayer::Tool::Split);
  drag({95, 50}, {105, 50});
  ASSERT_EQ(layer->split_count(), 1U);
  const GateSet placed_split = *layer->gates();

  // Move the split's far end, then choose it and Delete it.
  layer->move_end(0, 1, QPointF(110, 50));
  const GateSet moved = *layer->gates();
  EXPECT_EQ(moved.splits[0].x2, 110);
  map->setFocus();
  layer->choose(0);
  QTest::keyClick(map, Qt::Key_Delete);
  EXPECT_EQ(layer->split_count(), 0U);
  EXPECT_EQ(undo->text(), "&Undo delete split 1");

  // Back step by step with Ctrl+Z, the laps following each; the first Undo brings the
  // deleted split back where it had been moved to.
  struct Step {
    const char* name;
    std::optional<GateSet> gates;
    int lap_columns;  // lap, time, gap, a sector each, top speed
  };
  const Step back[] = {
      {"undo the delete", moved, 6},
      {"undo the move", placed_split, 6},
      {"undo the split", placed_start, 5},
      {"undo the start/finish", std::nullopt, 0},
  };
  for (const Step& step : back) {
    SCOPED_TRACE(step.name);
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layer->gates(), step.gates);
    if (step.gates) {
      EXPECT_EQ(panels(window).lap_panel->table()->columnCount(), step.lap_columns);
    }
    EXPECT_EQ(panels(window).lap_panel->table()->rowCount(), step.gates ? 2 : 0);
  }
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_FALSE(layer->unsaved()) << "back where the recording was opened";

  // And forward again with Ctrl+Shift+Z, to the deletion.
  const std::optional<GateSet> forward[] = {placed_start, placed_split, moved, placed_start};
  for (std::size_t k = 0; k < std::size(forward); ++k) {
    SCOPED_TRACE("redo " + std::to_string(k + 1));
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(layer->gates(), forward[k]);
  }
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_TRUE(layer->unsaved());

  // A step undone and another taken: the undone one is gone for good.
  undo->trigger();
  add_split(window, OTHER_SPLIT);
  EXPECT_FALSE(redo->isEnabled());
  ASSERT_EQ(layer->split_count(), 2U);
  EXPECT_EQ(layer->gates()->splits[1], OTHER_SPLIT);
}

TEST_F(GateEditsTest, OpeningAnotherRecordingAsksAboutUnsavedGates) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool gates_beside;  // the course came from a gates file, to be saved back to it
    bool opened;
    bool written;  // the changed course is in the gates file beside course.csv
  };
  const Case cases[] = {
      {"save to its own file", {press(QMessageBox::Save)}, true, true, true},
      {"save, asked where", {press(QMessageBox::Save), save_dialog(true)}, false, true, true},
      {"save, the dialog cancelled",
       {press(QMessageBox::Save), save_dialog(false)},
       false,
       false,
       false},
      {"discard", {press(QMessageBox::Discard)}, true, true, false},
      {"cancel", {press(QMessageBox::Cancel)}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(beside);
    if (c.gates_beside) {
      ASSERT_FALSE(write_gates_file(beside, GateSet{test::COURSE_START_FINISH, {}}).has_value());
    }
    ReviewWindow window;
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    if (!c.gates_beside) window.set_gates(GateSet{test::COURSE_START_FINISH, {}});
    add_split(window, test::COURSE_SPLIT);
    ASSERT_TRUE(panels(window).gate_layer->unsaved());

    bool opened = false;
    const auto said =
        answer_each([&] { opened = window.open_file(QString::fromStdString(other)); }, c.answers);
    ASSERT_GE(said.size(), 1U);
    EXPECT_EQ(said[0], "Save the gates of course.csv?");
    EXPECT_EQ(said.size(), c.answers.size());
    if (said.size() > 1) {
      EXPECT_EQ(said[1], "Save gates");
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(QFileInfo(window.recording()->path).fileName(),
              c.opened ? "other.csv" : "course.csv");
    EXPECT_EQ(gates_in(beside) == COURSE, c.written);
    if (!c.opened) {
      // Nothing lost: the course stays on the map, changes and all.
      EXPECT_EQ(panels(window).gate_layer->gates(), COURSE);
      EXPECT_TRUE(panels(window).gate_layer->unsaved());
    }
  }
}

TEST_F(GateEditsTest, TheSaveDialogOffersTheFileBesideTheRecordingAndLaterSavesGoThere) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_gates(COURSE);
  QString offered;
  bool saved = false;
  const auto said =
      answer_each([&] { saved = window.save_gates(); }, {save_dialog(true, &offered)});
  EXPECT_EQ(said, std::vector<QString>{"Save gates"});
  EXPECT_TRUE(saved);
  EXPECT_EQ(std::filesystem::path(offered.toStdString()).filename(), "course.gates.json");
  EXPECT_EQ(gates_in(beside), COURSE);
  EXPECT_FALSE(panels(window).gate_layer->unsaved());

  // The course has a file now: the next save writes it without asking.
  add_split(window, OTHER_SPLIT);
  EXPECT_TRUE(answer_each([&] { saved = window.save_gates(); }, {}).empty());
  EXPECT_TRUE(saved);
  ASSERT_TRUE(gates_in(beside).has_value());
  EXPECT_EQ(gates_in(beside)->splits.size(), 2U);
}

TEST_F(GateEditsTest, ClosingAsksAboutUnsavedGates) {
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    bool closed;
    bool written;
  };
  const Case cases[] = {
      {"save", QMessageBox::Save, true, true},
      {"discard", QMessageBox::Discard, true, false},
      {"cancel", QMessageBox::Cancel, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(write_gates_file(beside, GateSet{test::COURSE_START_FINISH, {}}).has_value());
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    add_split(window, test::COURSE_SPLIT);
    QAction* quit = menu_action(window, "&File", "&Quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    const auto said = answer_each([&] { quit->trigger(); }, {press(c.answer)});
    EXPECT_EQ(said, std::vector<QString>{"Save the gates of course.csv?"});
    EXPECT_EQ(window.isVisible(), !c.closed);
    EXPECT_EQ(gates_in(beside) == COURSE, c.written);
  }
}

TEST_F(GateEditsTest, NoQuestionWhereNothingIsUnsaved) {
  ASSERT_FALSE(write_gates_file(beside, COURSE).has_value());
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  // A change undone is back at the course as read: no question on opening another.
  add_split(window, OTHER_SPLIT);
  panels(window).gate_layer->undo_stack()->undo();
  EXPECT_TRUE(answer_each([&] { window.open_file(QString::fromStdString(other)); }, {}).empty());
  EXPECT_EQ(QFileInfo(window.recording()->path).fileName(), "other.csv");

  // Nor after a save, but undoing past the save is a change again.
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  add_split(window, OTHER_SPLIT);
  ASSERT_TRUE(window.save_gates());
  EXPECT_FALSE(panels(window).gate_layer->unsaved());
  panels(window).gate_layer->undo_stack()->undo();
  EXPECT_TRUE(panels(window).gate_layer->unsaved());
  panels(window).gate_layer->undo_stack()->redo();
  EXPECT_TRUE(answer_each([&] { window.close(); }, {}).empty());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(GateEditsTest, ADroppedFileAsksToo) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  add_split(window, OTHER_SPLIT);
  add_split(window, test::COURSE_SPLIT);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    const char* shown;
  };
  for (const Case& c : {Case{"cancel", QMessageBox::Cancel, "course.csv"},
                        Case{"discard", QMessageBox::Discard, "other.csv"}}) {
    SCOPED_TRACE(c.name);
    bool answered = false;
    const auto said = answer_each(
        [&] {
          // As a drag brings it: it enters the window, then is let go.
          QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(&window, &enter);
          ASSERT_TRUE(enter.isAccepted());
          QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
          QApplication::sendEvent(&window, &drop);
          // The file is opened once the drop has been handled, and asks then.
          EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }));
        },
        {[&](QWidget* modal) {
          press(c.answer)(modal);
          answered = true;
        }});
    EXPECT_EQ(said, std::vector<QString>{"Save the gates of course.csv?"});
    EXPECT_EQ(QFileInfo(window.recording()->path).fileName(), c.shown);
  }
  EXPECT_FALSE(std::filesystem::exists(beside));
}

TEST_F(GateEditsTest, ALapChosenInTheLibraryAsksToo) {
  const auto library = dir.path() / "library";
  std::filesystem::create_directories(library);
  ASSERT_FALSE(write_gates_file(library / "Bando.gates.json", test::square_course(0)));
  test::write_bytes(library / "monday.csv",
                    test::RecordingText().flight({.laps = {{30, 10}, {25, 9}}}).text());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  add_split(window, OTHER_SPLIT);
  LibraryView* view = window.show_library(QString::fromStdString(library.string()));
  QSignalSpy loaded(view, &LibraryView::loaded);
  ASSERT_TRUE(view->is_loaded() || loaded.wait(60000));

  for (const auto answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
    SCOPED_TRACE(answer == QMessageBox::Cancel ? "cancel" : "discard");
    const auto said = answer_each(
        [&] {
          EXPECT_TRUE(view->open_lap({"monday.csv", 1, 2}));
        },
        {press(answer)});
    EXPECT_EQ(said, std::vector<QString>{"Save the gates of course.csv?"});
    if (answer == QMessageBox::Cancel) {
      EXPECT_EQ(QFileInfo(window.recording()->path).fileName(), "course.csv");
      ASSERT_EQ(panels(window).gate_layer->split_count(), 1U);
      EXPECT_EQ(panels(window).gate_layer->gates(), std::nullopt) << "a split alone, as drawn";
    } else {
      // The lap on the library's course, which is no change of the pilot's.
      EXPECT_EQ(QFileInfo(window.recording()->path).fileName(), "monday.csv");
      EXPECT_EQ(panels(window).gate_layer->gates(), test::square_course(0));
      EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{1, 2}));
      EXPECT_FALSE(panels(window).gate_layer->unsaved());
    }
  }
}

TEST_F(GateEditsTest, ARecordingOfTheLibraryOpenedByHandTakesTheLibrarysCourse) {
  const auto library = dir.path() / "library";
  std::filesystem::create_directories(library / "march");
  ASSERT_FALSE(write_gates_file(library / "Bando.gates.json", test::square_course(0)));
  const auto text = test::RecordingText().flight({.laps = {{30, 10}, {25, 9}}}).text();
  test::write_bytes(library / "march" / "monday.csv", text);
  test::write_bytes(library / "tuesday.csv", text);
  test::write_bytes(dir.path() / "elsewhere.csv", text);
  const GateSet own{test::COURSE_START_FINISH, {}};  // the library's course without its split
  ASSERT_FALSE(write_gates_file(library / "tuesday.gates.json", own));
  ReviewWindow window;
  LibraryView* view = window.show_library(QString::fromStdString(library.string()));
  QSignalSpy loaded(view, &LibraryView::loaded);
  ASSERT_TRUE(view->is_loaded() || loaded.wait(60000));
  view->close();

  struct Case {
    const char* name;
    std::filesystem::path file;
    std::optional<GateSet> gates;
    const char* status;  // empty: the status bar says nothing of the library
  };
  const Case cases[] = {
      {"in a sub-folder, no gates of its own", library / "march" / "monday.csv",
       test::square_course(0), "On the library's course Bando, as the library matched it"},
      {"its own gates beside it", library / "tuesday.csv", own, ""},
      {"outside the library", dir.path() / "elsewhere.csv", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window.open_file(QString::fromStdString(c.file.string())));
    EXPECT_EQ(panels(window).gate_layer->gates(), c.gates);
    EXPECT_EQ(window.laps().laps.size(), c.gates ? 2U : 0U);
    const QString status = window.statusBar()->currentMessage();
    if (*c.status != 0) {
      EXPECT_EQ(status, c.status);
    } else {
      EXPECT_FALSE(status.contains("library")) << status.toStdString();
    }
    // Taken as it is, which is nothing to save.
    EXPECT_FALSE(panels(window).gate_layer->unsaved());
  }
}

}  // namespace
}  // namespace skyvane::review
