// SPDX-License-Identifier: GPL-3.0-or-later
// The review window's laps: gates from a file or drawn on the map, the lap table they
// give, zooming to a lap, comparing two with the cursor on both, saving the gates and
// the report's lap page.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "analysis/gates_file.h"
#include "review/laps/lap_panel.h"
#include "review/map/compare_layer.h"
#include "review/map/gate_layer.h"
#include "review/map/map_colour.h"
#include "review/map/track_map.h"
#include "review/plots/flight_plots.h"
#include "review/plots/lap_compare_view.h"
#include "review/report/lap_report_page.h"
#include "review/review_window.h"
#include "tests/support/course_csv.h"
#include "tests/support/lap_times.h"
#include "tests/support/menu_action.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

using test::panels;

using test::TempDir;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};

// The lap table's rows as texts, cells joined by '|', in the order shown.
std::vector<std::string> rows_of(const QTableWidget& table) {
  std::vector<std::string> rows;
  for (int r = 0; r < table.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) cells << table.item(r, c)->text();
    rows.push_back(cells.join(QLatin1Char('|')).toStdString());
  }
  return rows;
}

class LapWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("course.csv");

  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override { test::write_bytes(csv, test::course_csv_text()); }
};

TEST_F(LapWindowTest, GatesBesideTheRecordingGiveTheLapTableAndTheComparison) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  EXPECT_EQ(rows_of(*panels(window).lap_panel->table()),
            (std::vector<std::string>{"1.1|39.000|+12.000|10.000|29.000|30.00",
                                      "1.2|27.000|best|8.000|19.000|41.00"}));
  EXPECT_EQ(panels(window).lap_panel->summary_text(),
            "Best sectors: 8.000 19.000   Theoretical best: 27.000 s");
  EXPECT_EQ(panels(window).lap_panel->table()->accessibleName(), "Laps");

  // The best lap is the reference, the next best set against it.
  ASSERT_TRUE(window.compared().has_value());
  EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
  EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
  EXPECT_EQ(panels(window).compare_view->title(), "Lap 1.2 (reference) against lap 1.1");
  EXPECT_GT(panels(window).compare_view->graph(4)->dataCount(), 300);  // the delta, every metre

  // The ghost is where the reference lap was as long into it as the cursor is into its
  // lap: 15 s into lap 1.1 (row 2) is 59 s of the clock in lap 1.2, half-way along the
  // top edge.
  window.set_cursor(2);
  ASSERT_TRUE(window.compare_layer()->ghost().has_value());
  EXPECT_EQ(*window.compare_layer()->ghost(), QPointF(50, 100));
  window.set_cursor(0);  // before any lap: no ghost
  EXPECT_FALSE(window.compare_layer()->ghost().has_value());
}

TEST_F(LapWindowTest, ChoosingALapZoomsThePlotsAndMovesTheCursorToItsStart) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_gates(COURSE);
  // With the keyboard, as a pilot would: into the table, down to the second lap.
  auto* table = panels(window).lap_panel->table();
  table->setCurrentCell(0, 0);
  EXPECT_EQ(panels(window).plots->time_range().lower, 5.0);
  EXPECT_EQ(panels(window).plots->time_range().upper, 44.0);
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{1, 2}));
  EXPECT_EQ(panels(window).plots->time_range().lower, 44.0);
  EXPECT_EQ(panels(window).plots->time_range().upper, 71.0);
  EXPECT_EQ(window.cursor_row(), 4U) << "the last row at or before the lap's start";
}

TEST_F(LapWindowTest, AGateDraggedOnTheMapChangesTheLapTableAndDeleteRemovesIt) {
  ReviewWindow window;
  window.resize(1200, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.set_gates(GateSet{test::COURSE_START_FINISH, {}});
  auto* table = panels(window).lap_panel->table();
  EXPECT_EQ(table->columnCount(), 5) << "lap, time, gap, one sector, top speed";

  // "Add split", then a drag across the right edge of the square, as the mouse does it.
  panels(window).gate_layer->set_tool(GateLayer::Tool::Split);
  const auto frame = panels(window).map->frame(panels(window).map->rect());
  ASSERT_TRUE(frame.has_value());
  const QPoint from = frame->to_screen(95, 50).toPoint();
  const QPoint to = frame->to_screen(105, 50).toPoint();
  QTest::mousePress(panels(window).map, Qt::LeftButton, {}, from);
  QTest::mouseMove(panels(window).map, to);
  QTest::mouseRelease(panels(window).map, Qt::LeftButton, {}, to);

  EXPECT_EQ(panels(window).gate_layer->tool(), GateLayer::Tool::Choose);
  ASSERT_EQ(panels(window).gate_layer->split_count(), 1U);
  EXPECT_EQ(table->columnCount(), 6);
  const auto rows = rows_of(*table);
  ASSERT_EQ(rows.size(), 2U);
  // The drag lands on whole pixels, a fraction of a metre off the split: the sector
  // times are near 10 and 8 s.
  const double s1 = table->item(1, 3)->text().toDouble();
  EXPECT_NEAR(s1, 8.0, 0.1) << rows[1];
  EXPECT_NE(panels(window).lap_panel->summary_text().indexOf("Theoretical best: 27.000 s"), -1)
      << panels(window).lap_panel->summary_text().toStdString();

  // Dragging an end of the start/finish gate off the track loses the laps.
  const QPoint end = frame->to_screen(50, 5).toPoint();
  QTest::mousePress(panels(window).map, Qt::LeftButton, {}, end);
  QTest::mouseMove(panels(window).map, frame->to_screen(40, -4).toPoint());
  QTest::mouseRelease(panels(window).map, Qt::LeftButton, {}, frame->to_screen(40, -4).toPoint());
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(panels(window).gate_layer->chosen(), GateLayer::START_FINISH);
  panels(window).gate_layer->move_end(GateLayer::START_FINISH, 1, QPointF(50, 5));
  EXPECT_EQ(table->rowCount(), 2);

  // Choose the split by a press on its line, and Delete: back to one sector.
  panels(window).map->setFocus();
  QTest::mouseClick(panels(window).map, Qt::LeftButton, {}, frame->to_screen(100, 50).toPoint());
  EXPECT_EQ(panels(window).gate_layer->chosen(), 0);
  QTest::keyClick(panels(window).map, Qt::Key_Delete);
  EXPECT_EQ(panels(window).gate_layer->split_count(), 0U);
  EXPECT_EQ(table->columnCount(), 5);
}

TEST_F(LapWindowTest, SavedGatesReadBackAndComeWithTheRecordingNextTime) {
  {
    ReviewWindow window;
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    EXPECT_EQ(panels(window).lap_panel->table()->rowCount(), 0);
    window.set_gates(COURSE);
    // A course that has no file yet is asked where, beside the recording offered.
    bool saved = false;
    const bool asked = test::answer_dialog<QFileDialog>(
        [&] { saved = window.save_gates(); },
        [](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_TRUE(asked);
    ASSERT_TRUE(saved);
  }
  const auto read = read_gates_file(dir.path() / "course.gates.json");
  ASSERT_TRUE(std::holds_alternative<GateSet>(read)) << std::get<GateError>(read).message;
  EXPECT_EQ(std::get<GateSet>(read), COURSE);

  ReviewWindow again;
  ASSERT_TRUE(again.open_file(QString::fromStdString(csv)));
  EXPECT_EQ(panels(again).gate_layer->gates(), COURSE);
  EXPECT_EQ(panels(again).lap_panel->table()->rowCount(), 2);
}

using test::file_action;

TEST_F(LapWindowTest, ALapOfAnotherRecordingIsComparedWithTheChosenLap) {
  const std::string other = dir.file("other.csv");
  test::write_bytes(other, test::other_day_csv_text());
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ASSERT_FALSE(write_gates_file(dir.path() / "other.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_lap({1, 1});  // the reference: 39 s, its split at 10 s

  QAction* action = file_action(window, QStringLiteral("Compare with a &lap of another recording"));
  ASSERT_NE(action, nullptr);
  QStringList offered;
  QString asked;
  bool picked = false;
  const bool chose_file = test::answer_dialog<QFileDialog>(
      [&] {
        picked = test::answer_dialog<QInputDialog>([&] { action->trigger(); },
                                                   [&](QInputDialog* dialog) {
                                                     offered = dialog->comboBoxItems();
                                                     asked = dialog->labelText();
                                                     dialog->setTextValue(offered.value(0));
                                                     dialog->accept();
                                                   });
      },
      [&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(other));
        static_cast<QDialog*>(dialog)->accept();
      });
  ASSERT_TRUE(chose_file);
  ASSERT_TRUE(picked);
  EXPECT_EQ(offered, QStringList{QStringLiteral("1.1  40.000 s  best")});
  EXPECT_EQ(asked, QStringLiteral("Lap of other.csv to set against lap 1.1:"));

  ASSERT_TRUE(window.compared().has_value());
  EXPECT_EQ(window.compared()->first, (LapId{1, 1}));
  EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
  EXPECT_EQ(window.compared_file(), QStringLiteral("other.csv"));
  EXPECT_EQ(panels(window).views->currentWidget(), panels(window).compare_tab);
  // The chosen lap is read against the other recording's lap, its reference.
  EXPECT_EQ(panels(window).compare_view->title(),
            QStringLiteral("Lap 1.1 of other.csv (reference) against lap 1.1"));
  EXPECT_EQ(panels(window).compare_view->words(),
            QStringLiteral("Lap 1.1 is 1.000 s ahead of lap 1.1 of other.csv; 1.00 s of it in S2"));
  // Along the reference's 400 m: at the split (100 m) 10 s against 10 s, at the finish
  // 39 s against 40 s.
  const auto delta = panels(window).compare_view->graph(4)->data();
  ASSERT_GT(delta->size(), 400);
  EXPECT_NEAR(delta->at(100)->key, 100.0, 1e-9);
  EXPECT_NEAR(delta->at(100)->value, 0.0, 1e-9);
  EXPECT_NEAR((delta->constEnd() - 1)->key, 400.0, 1e-9);
  EXPECT_NEAR((delta->constEnd() - 1)->value, -1.0, 1e-9);

  // Making the other lap of this file the reference keeps the lap of the other day.
  emit panels(window).lap_panel->reference_requested({1, 2});
  EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
  EXPECT_EQ(window.compared_file(), QStringLiteral("other.csv"));
  EXPECT_NEAR((panels(window).compare_view->graph(4)->data()->constEnd() - 1)->value, 13.0, 1e-9);

  // The other day's gates moved: another course, refused, and the comparison stays.
  const GateSet moved{test::COURSE_START_FINISH, {{95, 40, 105, 40}}};
  ASSERT_FALSE(write_gates_file(dir.path() / "other.gates.json", moved).has_value());
  const auto box = test::answer_box([&] {
    EXPECT_FALSE(window.compare_with_file(QString::fromStdString(other), {1, 1}));
  });
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, QStringLiteral("other.csv is of another course: its gates "
                                      "(other.gates.json) differ from this recording's. Laps are "
                                      "compared on one course only."));
  EXPECT_EQ(window.compared_file(), QStringLiteral("other.csv"));

  // Without gates beside it, the recording is taken round this window's course.
  std::filesystem::remove(dir.path() / "other.gates.json");
  EXPECT_FALSE(test::answer_box([&] {
                 EXPECT_TRUE(window.compare_with_file(QString::fromStdString(other), {1, 1}));
               }).has_value());

  // Changing the course drops the lap of the other day: this file's best and next best.
  window.set_gates(GateSet{test::COURSE_START_FINISH, {}});
  EXPECT_EQ(window.compared_file(), QString());
  EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
  EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
}

// The course flown as one flight, then once more after a reset as a second flight: laps
// 1.1 (5-44 s), 1.2 (44-71 s, the best) and 2.1 (5-45 s of the second flight's clock).
std::string two_flights_text() {
  const std::string again = test::other_day_csv_text();
  return test::course_csv_text() + again.substr(again.find('\n') + 1);
}

// The cursor lines of the compared plots: the distance each one is drawn at, none for a
// hidden one.
std::vector<std::optional<double>> compare_cursor_lines(const LapCompareView& view) {
  std::vector<std::optional<double>> at;
  for (int k = 0; k < view.itemCount(); ++k) {
    const auto* line = qobject_cast<QCPItemStraightLine*>(view.item(k));
    if (line == nullptr) continue;
    at.push_back(line->visible() ? std::optional(line->point1->coords().x()) : std::nullopt);
  }
  return at;
}

TEST_F(LapWindowTest, TheComparedPlotsShowTheCursorAlongTheReferenceLap) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_EQ(window.compared()->first, (LapId{1, 2}));  // the reference
  ASSERT_EQ(window.compared()->second, (LapId{1, 1}));
  // Both laps fly the same square, so a place has one distance in either: the line of a
  // row of lap 1.1 stands where the reference lap passed the same corner.
  struct Case {
    const char* name;
    std::size_t row;
    std::optional<double> distance;
  } cases[] = {
      {"before the first lap", 0, std::nullopt},     {"lap 1.1, the bottom right corner", 1, 50.0},
      {"lap 1.1, the top right corner", 2, 150.0},   {"lap 1.1, the top left corner", 3, 250.0},
      {"lap 1.2, the bottom right corner", 5, 50.0}, {"lap 1.2, the top left corner", 7, 250.0},
      {"after the last lap", 9, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_cursor(c.row);
    const auto shown = panels(window).compare_view->cursor_distance();
    ASSERT_EQ(shown.has_value(), c.distance.has_value());
    const auto lines = compare_cursor_lines(*panels(window).compare_view);
    ASSERT_EQ(lines.size(), 3U) << "one line in each box";
    for (const auto& line : lines) {
      ASSERT_EQ(line.has_value(), c.distance.has_value());
      if (c.distance) {
        EXPECT_NEAR(*line, *c.distance, 1e-9);
      }
    }
  }
  // A comparison that does not hold the cursor's lap hides the line.
  window.set_cursor(2);
  ASSERT_TRUE(panels(window).compare_view->cursor_distance().has_value());
  ASSERT_TRUE(window.compare({1, 2}, {1, 2}));
  EXPECT_FALSE(panels(window).compare_view->cursor_distance().has_value());
}

TEST_F(LapWindowTest, AClickOnTheComparedPlotsMovesTheCursorAndTheLapTableFollows) {
  test::write_bytes(csv, two_flights_text());
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  window.resize(1400, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(window.compare({1, 2}, {2, 1}));
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  window.choose_lap({1, 1});  // in neither compared lap
  LapCompareView& view = *panels(window).compare_view;
  view.replot();

  // The legend names the laps above the boxes, never over their lines.
  ASSERT_TRUE(view.legend->visible());
  for (QCPAxisRect* box : view.boxes()) {
    EXPECT_FALSE(view.legend->outerRect().intersects(box->outerRect()))
        << "legend " << view.legend->outerRect().top() << "-" << view.legend->outerRect().bottom()
        << ", box from " << box->outerRect().top();
  }
  // A page that names the laps itself gives the legend's row to the boxes.
  const int below_legend = view.boxes().front()->outerRect().top();
  view.show_legend(false);
  view.replot();
  EXPECT_LT(view.boxes().front()->outerRect().top(), below_legend);
  view.show_legend(true);
  view.replot();
  EXPECT_EQ(view.boxes().front()->outerRect().top(), below_legend);

  // At 160 m along the reference the second flight's lap is 16 s in: its row at 20 s,
  // at the top right corner, 150 m along either lap.
  QCPAxisRect* speed = view.boxes().front();
  auto at = [&](double distance) {
    return QPoint(int(std::lround(speed->axis(QCPAxis::atBottom)->coordToPixel(distance))),
                  speed->center().y());
  };
  QTest::mousePress(&view, Qt::LeftButton, {}, at(160));
  EXPECT_EQ(window.chosen_flight(), 1);
  EXPECT_EQ(panels(window).plots->cursor_time(), 20.0);
  EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{2, 1}));
  ASSERT_TRUE(view.cursor_distance().has_value());
  EXPECT_NEAR(*view.cursor_distance(), 150.0, 1e-9);

  // Dragged on to 260 m: the row at 30 s, the top left corner.
  QTest::mouseMove(&view, at(260));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, at(260));
  EXPECT_EQ(panels(window).plots->cursor_time(), 30.0);
  ASSERT_TRUE(view.cursor_distance().has_value());
  EXPECT_NEAR(*view.cursor_distance(), 250.0, 1e-9);
  EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{2, 1}));

  // With the cursor in the reference lap, a click keeps it there.
  window.choose_lap({1, 2});
  window.set_cursor(5);  // 48 s, 4 s into lap 1.2
  QTest::mouseClick(&view, Qt::LeftButton, {}, at(160));
  EXPECT_EQ(window.chosen_flight(), 0);
  EXPECT_EQ(panels(window).plots->cursor_time(), 56.0) << "lap 1.2 at the top right corner";
  EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{1, 2}));
}

TEST_F(LapWindowTest, ClickingTheChosenLapShowsItAgain) {
  test::write_bytes(csv, two_flights_text());
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  window.resize(1400, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  QTableWidget* table = panels(window).lap_panel->table();
  ASSERT_EQ(table->rowCount(), 3);
  auto click_lap = [&](const QString& lap) {
    const auto found = table->findItems(lap, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(found.front()).center());
  };
  struct Case {
    const char* name;
    std::function<void()> away;  // what the pilot does between the two clicks
  } cases[] = {
      {"another flight shown", [&] { window.choose_flight(1); }},
      {"the plots zoomed out", [&] { panels(window).plots->set_time_range(QCPRange(0, 76)); }},
      {"the cursor moved on", [&] { window.set_cursor(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click_lap(QStringLiteral("1.2"));
    c.away();
    click_lap(QStringLiteral("1.2"));
    EXPECT_EQ(panels(window).lap_panel->chosen_lap(), (LapId{1, 2}));
    EXPECT_EQ(window.chosen_flight(), 0);
    EXPECT_EQ(panels(window).plots->time_range().lower, 44.0);
    EXPECT_EQ(panels(window).plots->time_range().upper, 71.0);
    EXPECT_EQ(window.cursor_row(), 4U) << "the last row at or before the lap's start";
  }
}

TEST_F(LapWindowTest, WithoutTwoLapsTheCompareTabSaysHowToGetThem) {
  const std::string one_lap = dir.file("one_lap.csv");
  test::write_bytes(one_lap, test::other_day_csv_text());
  struct Case {
    const char* name;
    std::string file;  // none: no recording open
    std::optional<GateSet> gates;
    std::vector<QString> said;  // pieces of the hint, none for a comparison
  } cases[] = {
      {"no recording",
       "",
       std::nullopt,
       {"File > Open", "Place start/finish in the Gates tool bar"}},
      {"no gates",
       csv,
       std::nullopt,
       {"draw the start/finish line", "Place start/finish in the Gates tool bar", "Add split",
        "course.gates.json beside it"}},
      {"a start/finish no flight crosses",
       csv,
       GateSet{{-50, 300, -40, 300}, {}},
       {"No lap completed", "Place start/finish in the Gates tool bar"}},
      {"one lap", one_lap, COURSE, {"One lap", "File > Compare with a lap of another recording"}},
      {"two laps", csv, COURSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewWindow window;
    if (!c.file.empty()) {
      ASSERT_TRUE(window.open_file(QString::fromStdString(c.file)));
      window.set_gates(c.gates);
    }
    const QString hint = panels(window).compare_view->hint();
    EXPECT_EQ(panels(window).compare_view->has_comparison(), c.said.empty()) << hint.toStdString();
    EXPECT_EQ(hint.isEmpty(), c.said.empty()) << hint.toStdString();
    for (const QString& piece : c.said) {
      EXPECT_TRUE(hint.contains(piece)) << hint.toStdString() << "\nlacks " << piece.toStdString();
    }
  }
}

TEST_F(LapWindowTest, TheReportEndsWithAPageOfLaps) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  const auto plain = dir.path() / "plain.pdf";
  ASSERT_TRUE(window.export_report(QString::fromStdString(plain.string())));
  window.set_gates(COURSE);
  const auto with_laps = dir.path() / "laps.pdf";
  ASSERT_TRUE(window.export_report(QString::fromStdString(with_laps.string())));
  const std::regex page("/Type /Page[^s]");
  auto pages = [&](const std::filesystem::path& file) {
    const std::string bytes = test::read_bytes(file);
    return std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                         std::sregex_iterator());
  };
  EXPECT_EQ(pages(plain), 1);
  EXPECT_EQ(pages(with_laps), 2);
}

// The report's comparison: the pilot's chosen lap, else a lap whose line does not lie
// on the best's.
TEST(ReportOtherLap, ThePilotsChoiceElseTheNextLapThatDiffers) {
  struct Case {
    const char* name;
    std::vector<double> times;  // laps 1.1, 1.2, ...; the lowest is the best
    std::optional<LapId> chosen;
    std::optional<LapId> other;
  } cases[] = {
      {"the chosen lap, however close", {20.0, 20.03, 20.5}, LapId{1, 2}, LapId{1, 2}},
      {"nothing chosen: past the lap within 0.05 s", {20.0, 20.03, 20.5}, {}, LapId{1, 3}},
      {"the best chosen: as if nothing", {20.0, 20.03, 20.5}, LapId{1, 1}, LapId{1, 3}},
      {"a chosen lap that is gone", {20.0, 20.03, 20.5}, LapId{4, 1}, LapId{1, 3}},
      {"every lap close: the second best", {20.02, 20.0, 20.04}, {}, LapId{1, 1}},
      {"one lap: nothing to compare", {20.0}, LapId{1, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LapTable laps = test::laps_of_times(c.times);
    const Lap* other = report_other_lap(laps, c.chosen);
    EXPECT_EQ(other ? std::optional<LapId>(other->id) : std::nullopt, c.other);
  }
}

// Zoomed into a stretch of the compared laps, a double-click on the plots or F shows the
// whole reference lap again, as on the flight's plots and the map.
TEST_F(LapWindowTest, ADoubleClickOrFShowsTheWholeComparedLap) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  window.resize(1400, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  LapCompareView& view = *panels(window).compare_view;
  ASSERT_TRUE(view.has_comparison());
  view.replot();
  const QCPRange whole = view.boxes().front()->axis(QCPAxis::atBottom)->range();
  ASSERT_GT(whole.upper, 100.0);
  const QPoint middle = view.boxes()[1]->rect().center();
  const std::pair<const char*, std::function<void()>> fits[] = {
      {"double-click", [&] { QTest::mouseDClick(&view, Qt::LeftButton, {}, middle); }},
      {"F", [&] { QTest::keyClick(&view, Qt::Key_F); }},
  };
  for (const auto& [name, fit] : fits) {
    SCOPED_TRACE(name);
    view.boxes().front()->axis(QCPAxis::atBottom)->setRange(20.0, 40.0);
    ASSERT_DOUBLE_EQ(view.boxes().back()->axis(QCPAxis::atBottom)->range().lower, 20.0);
    fit();
    for (QCPAxisRect* box : view.boxes()) {
      EXPECT_DOUBLE_EQ(box->axis(QCPAxis::atBottom)->range().lower, whole.lower);
      EXPECT_DOUBLE_EQ(box->axis(QCPAxis::atBottom)->range().upper, whole.upper);
    }
  }
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// The pixels of the map drawn in exactly `colour`.
int pixels_of(QWidget& widget, const QColor& colour) {
  const QImage image = widget.grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Lap 1.1 (39 s) read against the best, 1.2 (27 s), however the pilot got there.
TEST_F(LapWindowTest, TheChosenLapIsReadAgainstItsReferenceWhicheverWasChosenFirst) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  struct Order {
    const char* name;
    std::function<void(LapPanel&)> choose;
  };
  const std::vector<Order> orders = {
      {"the reference first",
       [](LapPanel& laps) {
         emit laps.reference_requested({1, 2});
         emit laps.compare_requested({1, 1});
       }},
      {"the lap first",
       [](LapPanel& laps) {
         emit laps.compare_requested({1, 1});
         emit laps.reference_requested({1, 2});
       }},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    ReviewWindow window;
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    // Start from the pair the other way round, so each order has something to undo.
    ASSERT_TRUE(window.compare({1, 1}, {1, 2}));
    order.choose(*panels(window).lap_panel);
    ASSERT_TRUE(window.compared().has_value());
    EXPECT_EQ(window.compared()->first, (LapId{1, 2}));
    EXPECT_EQ(window.compared()->second, (LapId{1, 1}));
    const auto& view = *panels(window).compare_view;
    // Behind: the delta ends above 0 by the difference of the lap times.
    const auto delta = view.graph(4)->data();
    ASSERT_FALSE(delta->isEmpty());
    EXPECT_GT((delta->constEnd() - 1)->value, 0.0);
    EXPECT_TRUE(view.words().startsWith(QStringLiteral("Lap 1.1 is ")));
    EXPECT_TRUE(view.words().contains(QStringLiteral(" s behind lap 1.2; ")))
        << view.words().toStdString();
    // The map: red where lap 1.1 lost, and it lost on every edge but the last half one.
    TrackMap& map = *panels(window).map;
    ASSERT_TRUE(map.set_colour_by(MapColour{MapColour::Kind::TimeGain}));
    const MapColouring& gain = map.colouring();
    int lost = 0, gained = 0;
    for (const double v : gain.values) {
      if (!std::isfinite(v)) continue;
      (colour_step(gain, v) > COLOUR_STEPS / 2 ? lost : gained) += 1;
    }
    EXPECT_GT(lost, gained);
    EXPECT_EQ(gain.low_text, QStringLiteral("gained"));
  }
}

TEST_F(LapWindowTest, TheComparedLapsAreDrawnOnTheCompareTabOnlyOverTheMapsColours) {
  ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  ReviewWindow window;
  window.resize(1366, 768);
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(window.compared().has_value()) << "two laps: compared on opening";
  TrackMap& map = *panels(window).map;
  ASSERT_TRUE(map.set_colour_by(MapColour{}));
  // The reference lap's dashed line is teal, drawn last, which the speed's colours never
  // are exactly.
  const QColor teal(COLOR_ACCENT);
  ASSERT_EQ(panels(window).views->currentWidget(), panels(window).plot_stack);
  const QImage flight = map.grab().toImage();
  const int on_flight = pixels_of(map, teal);
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  EXPECT_GT(pixels_of(map, teal), on_flight + 100) << "the Compare tab draws the reference lap";
  EXPECT_NE(map.grab().toImage(), flight);
  panels(window).views->setCurrentWidget(panels(window).plot_stack);
  EXPECT_EQ(map.grab().toImage(), flight);
  window.close();
}

}  // namespace
}  // namespace skyvane::review
