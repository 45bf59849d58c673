// SPDX-License-Identifier: GPL-3.0-or-later
// How skyvane-review's window shares its room: the plots get the screen, the tables show
// every figure whole, no pane can be dragged away, and the panes come back as left.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <iostream>
#include <set>
#include <string>

#include "analysis/gates_file.h"
#include "recording/csv_format.h"
#include "review/cursor/cursor_values.h"
#include "review/laps/lap_panel.h"
#include "review/map/track_map.h"
#include "review/plots/channel_catalog.h"
#include "review/review_window.h"
#include "review/tables/flight_table.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;

using test::TempDir;

// The square course with a split on each of its other three edges: four sectors, as a
// real course has.
const GateSet FOUR_SECTORS{test::COURSE_START_FINISH,
                           {test::COURSE_SPLIT, {50, 95, 50, 105}, {-5, 50, 5, 50}}};

// The titles of the columns a table shows, left to right.
QStringList shown_titles(const QTableWidget& table) {
  QStringList titles;
  for (int v = 0; v < table.horizontalHeader()->count(); ++v) {
    // The loop counts places on the screen, and logicalIndex turns a place into the model's
    // column, so a moved column is listed where it is seen. Hidden sections count as places too,
    // hence the check that follows.
    const int c = table.horizontalHeader()->logicalIndex(v);
    if (!table.isColumnHidden(c)) titles << table.horizontalHeaderItem(c)->text();
  }
  return titles;
}

// The room the visible columns take side by side, for comparing with the viewport's width.
int columns_width(const QTableWidget& table) {
  int sum = 0;
  for (int c = 0; c < table.columnCount(); ++c) {
    if (!table.isColumnHidden(c)) sum += table.columnWidth(c);
  }
  return sum;
}

// Every cell's text fits its column: nothing is cut to "19.66"; nor is a title.
void expect_whole_cells(const QTableWidget& table) {
  const QFontMetrics header(table.horizontalHeader()->font());
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.isColumnHidden(c)) continue;
    const QString title = table.horizontalHeaderItem(c)->text();
    EXPECT_LE(header.horizontalAdvance(title), table.columnWidth(c)) << title.toStdString();
  }
  for (int r = 0; r < table.rowCount(); ++r) {
    for (int c = 0; c < table.columnCount(); ++c) {
      const QTableWidgetItem* item = table.item(r, c);
      if (item == nullptr || table.isColumnHidden(c)) continue;
      // Measured in the item's own font, not the table's: the best figures are bold, and bold text
      // can need more room than the same digits in plain type.
      const int text = QFontMetrics(item->font()).horizontalAdvance(item->text());
      EXPECT_LE(text, table.columnWidth(c))
          << table.objectName().toStdString() << " row " << r << " column " << c << ": "
          << item->text().toStdString();
    }
  }
}

class ReviewLayoutTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("course.csv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    // The gates go beside the recording under its base name, and open_at passes only the CSV: the
    // sector columns S1 to S4 expected further down depend on this file being picked up. A value
    // returned here means that writing failed.
    ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", FOUR_SECTORS).has_value());
  }

  // A window of that size, as a pilot's screen shows it, with the course's laps.
  void open_at(ReviewWindow& window, QSize size) {
    window.setWindowState(Qt::WindowNoState);
    window.resize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    ASSERT_EQ(panels(window).lap_panel->table()->rowCount(), 2);
    // The tables' new widths reach the splitters through the panes between.
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
  }
};

TEST_F(ReviewLayoutTest, ThePlotsGetMostOfTheScreenAndTheTablesShowEveryColumn) {
  for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    ReviewWindow window;
    open_at(window, size);
    ASSERT_EQ(window.width(), size.width());
    const int plots = panels(window).views->width();
    std::cout << "plot area at " << size.width() << "x" << size.height() << ": " << plots
              << " px\n";
    EXPECT_GE(plots, 0.55 * window.width());
    for (const QTableWidget* table : {static_cast<QTableWidget*>(panels(window).lap_panel->table()),
                                      static_cast<QTableWidget*>(panels(window).table)}) {
      SCOPED_TRACE(table->objectName().toStdString());
      EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
      EXPECT_LE(columns_width(*table), table->viewport()->width());
      // Every row in view (two laps, two flights).
      const int last = table->rowCount() - 1;
      EXPECT_LE(table->visualRect(table->model()->index(last, 0)).bottom(),
                table->viewport()->height());
      expect_whole_cells(*table);
    }
  }
}

// The values at the cursor, far from the start and at full revs, each whole beside the
// plots, and every caption too.
TEST_F(ReviewLayoutTest, TheValuesAtTheCursorShowWholeInTheirNarrowColumn) {
  ReviewWindow window;
  open_at(window, QSize(1366, 768));
  TelemetryUpdate far;
  far.telemetry.time = 1234.567;
  far.telemetry.attitude = {-0.707, -0.707, -0.707, -0.707};
  far.telemetry.motor_rpm = {29999, 29999, 29999, 29999};
  far.telemetry.position = {-999.99, -999.99, -999.99};
  far.telemetry.gyro = {-999.99, -999.99, -999.99};
  far.start_pos = {-999.9, -999.9, -999.9};
  far.speed_kmh = 199.99;
  panels(window).cursor_values->show_update(far);
  QApplication::processEvents();
  const QTreeWidget& tree = *panels(window).cursor_values;
  EXPECT_LE(tree.width(), 0.2 * window.width()) << "a narrow column";
  const QAbstractItemModel& model = *tree.model();
  for (int s = 0; s < model.rowCount(); ++s) {
    const QModelIndex section = model.index(s, 0);
    for (int line = 0; line < model.rowCount(section); ++line) {
      for (int column = 0; column < 2; ++column) {
        const QModelIndex cell = model.index(line, column, section);
        const QString text = cell.data().toString();
        if (text.isEmpty()) continue;
        const QFont font = cell.data(Qt::FontRole).value<QFont>();
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), tree.visualRect(cell).width())
            << text.toStdString();
        EXPECT_LE(tree.visualRect(cell).right(), tree.viewport()->width()) << text.toStdString();
      }
    }
  }
}

TEST_F(ReviewLayoutTest, NoPaneCanBeDraggedAway) {
  ReviewWindow window;
  open_at(window, QSize(1366, 768));
  for (QSplitter* splitter : {window.columns(), window.left_column(), window.middle_column()}) {
    for (int gone = 0; gone < splitter->count(); ++gone) {
      SCOPED_TRACE(splitter->objectName().toStdString() + " pane " + std::to_string(gone));
      QList<int> sizes(splitter->count(), 1000);
      sizes[gone] = 0;
      splitter->setSizes(sizes);
      EXPECT_GT(splitter->sizes()[gone], 0);
      // A least size set on the pane stands for its own hint, as the splitter takes it.
      const QWidget* pane = splitter->widget(gone);
      const bool across = splitter->orientation() == Qt::Horizontal;
      const int least = across ? pane->minimumWidth() : pane->minimumHeight();
      const QSize hint = pane->minimumSizeHint();
      EXPECT_GE(splitter->sizes()[gone], least > 0 ? least : across ? hint.width() : hint.height());
    }
  }
  // The plots and the map, squeezed from both sides, still show something to read.
  window.columns()->setSizes({5000, 0, 5000});
  EXPECT_GE(panels(window).views->width(), ReviewWindow::MIN_PLOTS_WIDTH);
  window.middle_column()->setSizes({0, 5000});
  EXPECT_GE(panels(window).views->height(), ReviewWindow::MIN_PLOTS_HEIGHT);
  window.left_column()->setSizes({5000, 0});
  EXPECT_GE(panels(window).map->height(), 100);
  EXPECT_GE(panels(window).map->width(), 100);
}

TEST_F(ReviewLayoutTest, ThePanesComeBackAsTheyWereLeft) {
  QList<int> columns, left, middle;
  {
    ReviewWindow window;
    open_at(window, QSize(1400, 850));
    window.columns()->setSizes({500, 500, 300});
    window.left_column()->setSizes({100, 500});
    window.middle_column()->setSizes({400, 300});
    QApplication::processEvents();
    // Read back rather than taken from the numbers above: a splitter scales the sizes asked for to
    // the room it has, so 500, 500 and 300 need not be what the panes got.
    columns = window.columns()->sizes();
    left = window.left_column()->sizes();
    middle = window.middle_column()->sizes();
    // The settings are all that links the two windows, so the layout has to be stored by the time
    // this one is gone.
    window.close();
  }
  ReviewWindow again;
  // Shown without open_at, which would set a size of its own, and without a recording: the panes
  // must come back before any file is opened.
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(again.size(), QSize(1400, 850));
  EXPECT_EQ(again.columns()->sizes(), columns);
  EXPECT_EQ(again.left_column()->sizes(), left);
  EXPECT_EQ(again.middle_column()->sizes(), middle);
}

TEST(FirstPlacement, FitsTheScreen) {
  // Where the window is not maximised, it is centred in the available area: on 1920x1040, x is
  // (1920 - 1500) / 2 = 210 and y is (1040 - 900) / 2 = 70. On 1600x860 the height drops to 817,
  // 95% of 860, and y is 43 / 2, rounded down to 21. The second screen's offset of 1920 is added
  // to x. A maximised window gets the whole available area.
  struct Case {
    const char* name;
    QRect available;
    QSize screen;
    bool maximised;
    QRect geometry;
  } cases[] = {
      {"a laptop's 1366x768 with a task bar", QRect(0, 0, 1366, 728), QSize(1366, 768), true,
       QRect(0, 0, 1366, 728)},
      {"smaller still", QRect(0, 24, 1280, 696), QSize(1280, 720), true, QRect(0, 24, 1280, 696)},
      {"1920x1080: the whole default size, centred", QRect(0, 0, 1920, 1040), QSize(1920, 1080),
       false, QRect(210, 70, 1500, 900)},
      {"1600x900: wide enough, too short for 900", QRect(0, 0, 1600, 860), QSize(1600, 900), false,
       QRect(50, 21, 1500, 817)},
      {"a second screen to the right", QRect(1920, 0, 2560, 1400), QSize(2560, 1440), false,
       QRect(1920 + 530, 250, 1500, 900)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto place = first_placement(c.available, c.screen);
    EXPECT_EQ(place.maximised, c.maximised);
    EXPECT_EQ(place.geometry, c.geometry);
    EXPECT_TRUE(c.available.contains(place.geometry));
  }
}

TEST_F(ReviewLayoutTest, TheTablesShowTheFiguresAPilotComparesByWhole) {
  ReviewWindow window;
  open_at(window, QSize(1366, 768));
  EXPECT_EQ(shown_titles(*panels(window).table),
            (QStringList{"flight", "duration s", "flown m", "top m/s", "laps", "best lap s"}));
  EXPECT_EQ(panels(window).table->shown_titles(), shown_titles(*panels(window).table));
  // The course's laps: two, the best 27 s.
  const int laps = panels(window).table->columnCount() - 2;
  EXPECT_EQ(panels(window).table->item(0, laps)->text(), "2");
  EXPECT_EQ(panels(window).table->item(0, laps + 1)->text(), "27.000");

  const QTableWidget& lap_table = *panels(window).lap_panel->table();
  EXPECT_EQ(shown_titles(lap_table),
            (QStringList{"lap", "time s", "gap s", "S1 s", "S2 s", "S3 s", "S4 s", "top m/s"}));
  // The best lap's time, whole and marked; the best of each sector marked, the others not.
  ASSERT_EQ(lap_table.item(1, 0)->text(), "1.2");
  EXPECT_EQ(lap_table.item(1, 1)->text(), "27.000");
  EXPECT_EQ(lap_table.item(1, 2)->text(), "best");
  EXPECT_EQ(lap_table.item(0, 2)->text(), "+12.000");
  EXPECT_TRUE(lap_table.item(1, 1)->font().bold());
  EXPECT_FALSE(lap_table.item(0, 1)->font().bold());
  for (int c = 3; c < 7; ++c) {
    SCOPED_TRACE("S" + std::to_string(c - 2));
    const double a = lap_table.item(0, c)->text().toDouble();
    const double b = lap_table.item(1, c)->text().toDouble();
    EXPECT_EQ(lap_table.item(0, c)->font().bold(), a <= b);
    EXPECT_EQ(lap_table.item(1, c)->font().bold(), b <= a);
  }
  expect_whole_cells(lap_table);
  expect_whole_cells(*panels(window).table);

  // The best sectors' line breaks only between figures: never narrower than one.
  auto* summary = panels(window).lap_panel->findChild<QLabel*>(QStringLiteral("lap_summary"));
  ASSERT_NE(summary, nullptr);
  EXPECT_GE(summary->minimumWidth(),
            QFontMetrics(summary->font()).horizontalAdvance(QStringLiteral("Theoretical best:")));
  EXPECT_TRUE(panels(window).lap_panel->summary_text().startsWith("Best sectors: "))
      << panels(window).lap_panel->summary_text().toStdString();
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// A flight whose every figure swings from one sign and size to another, row by row: the
// texts at the cursor grow and shrink as a real flight's do.
std::string swinging_csv_text() {
  namespace col = csv_column;
  std::string text = make_csv_header();
  for (int r = 0; r < 24; ++r) {
    const double a = r * 0.55;  // half a turn's angle, going round twice and more
    const bool big = r % 2 == 0;
    auto n = [](double v) { return std::to_string(v); };
    text += test::csv_row({{col::SIM_TIME, n(r * 0.5)},
                           {col::POS_X, n(big ? -987.6 : 1.2)},
                           {col::POS_Y, n(big ? 321.0 : -0.5)},
                           {col::POS_Z, n(big ? 5.0 : -876.5)},
                           {col::SPEED_MPS, n(big ? 88.8 : 0.1)},
                           {col::SPEED_KMH, n(big ? 319.7 : 0.4)},
                           {col::QUAT_X, n(std::sin(a) * 0.5)},
                           {col::QUAT_X + 1, n(std::cos(a) * 0.5)},
                           {col::QUAT_X + 2, n(-std::sin(a * 0.7) * 0.5)},
                           {col::QUAT_X + 3, n(std::cos(a * 0.3) * 0.5)},
                           {col::GYRO_ROLL, n(big ? -999.9 : 0.0)},
                           {col::M1_RPM, n(big ? 29999 : 0)}});
  }
  return text;
}

TEST_F(ReviewLayoutTest, TheValuesPaneKeepsItsWidthThroughAPlayback) {
  test::write_bytes(csv, swinging_csv_text());
  ReviewWindow window;
  window.setWindowState(Qt::WindowNoState);
  window.resize(1366, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  const QWidget& side = *panels(window).cursor_values->parentWidget();
  Playback& playback = *panels(window).playback;
  QWidget& play = *window.findChild<QWidget*>(QStringLiteral("play_button"));
  playback.speed_box()->setCurrentIndex(playback.speed_box()->count() - 1);  // 10x
  const QRect pane = side.geometry();
  const QPoint button = play.mapTo(&window, QPoint(0, 0));
  std::set<QString> shown;
  // Each step is taken after the window has laid out the one before.
  QObject::connect(&playback, &Playback::advance, &window, [&] {
    shown.insert(panels(window).attitude->text());
    EXPECT_EQ(side.geometry(), pane);
    EXPECT_EQ(play.mapTo(&window, QPoint(0, 0)), button) << "the Play button stays put";
  });
  playback.play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !playback.playing(); }, 60000));
  QApplication::processEvents();
  EXPECT_EQ(side.geometry(), pane);
  EXPECT_GT(shown.size(), 5U) << "the cursor ran through the flight";
  window.close();
}

// Two cursors far apart on the swinging flight, with every line the plots can show but
// the file's clock (a wall-clock time in milliseconds, no figure a pilot reads): the
// band's lines show whole in the values' column, which neither widens nor moves the
// plots when the band comes or goes, nor folds or shifts the values below it.
TEST_F(ReviewLayoutTest, TheBandBetweenTheCursorsShowsWholeAndTheValuesPaneStaysPut) {
  test::write_bytes(csv, swinging_csv_text());
  ReviewWindow window;
  window.setWindowState(Qt::WindowNoState);
  window.resize(1366, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ChannelChoice every;
  for (const PlotBox& box : plot_box_catalog()) {
    if (box.id != QStringLiteral("column:Timestamp")) every.boxes << box.id;
  }
  panels(window).plots->set_channels(every);
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  const CursorValues& tree = *panels(window).cursor_values;
  const QWidget& side = *tree.parentWidget();
  const QRect pane = side.geometry();
  const QRect plots = panels(window).views->geometry();
  const int viewport = tree.viewport()->width();
  window.set_cursor(3);
  const auto values = tree.lines();
  auto* set_second = window.findChild<QAction*>(QStringLiteral("set_second_cursor_action"));
  ASSERT_NE(set_second, nullptr);
  set_second->trigger();
  window.set_cursor(20);
  QApplication::processEvents();
  ASSERT_GT(tree.band_lines().size(), 40U);
  EXPECT_EQ(side.geometry(), pane);
  EXPECT_EQ(panels(window).views->geometry(), plots);
  EXPECT_EQ(tree.viewport()->width(), viewport) << "no scroll bar narrows the values";
  window.set_cursor(3);
  EXPECT_EQ(tree.lines(), values) << "the values at the cursor as without a band";
  window.set_cursor(20);
  const QAbstractItemModel& model = *tree.model();
  const QModelIndex band = model.index(0, 0);
  ASSERT_EQ(band.data().toString(), QStringLiteral("BETWEEN CURSORS"));
  for (int line = 0; line < model.rowCount(band); ++line) {
    for (int column = 0; column < 2; ++column) {
      const QModelIndex cell = model.index(line, column, band);
      const QString text = cell.data().toString();
      if (text.isEmpty()) continue;
      SCOPED_TRACE(text.toStdString());
      const QFont font = cell.data(Qt::FontRole).value<QFont>();
      EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), tree.visualRect(cell).width());
      EXPECT_LE(tree.visualRect(cell).right(), tree.viewport()->width());
    }
  }
  auto* clear_second = window.findChild<QAction*>(QStringLiteral("clear_second_cursor_action"));
  ASSERT_NE(clear_second, nullptr);
  clear_second->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(tree.band_lines().empty());
  EXPECT_EQ(side.geometry(), pane);
  EXPECT_EQ(panels(window).views->geometry(), plots);
  window.close();
}

}  // namespace
}  // namespace skyvane::review
