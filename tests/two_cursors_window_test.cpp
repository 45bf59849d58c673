// SPDX-License-Identifier: GPL-3.0-or-later
// The second cursor in skyvane-review's window, on a real recording in a temporary folder:
// set by a shift-click or its key, the band between the cursors shaded on every plot and
// its figures in the values pane as worked out by hand.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "recording/csv_format.h"
#include "review/map/band_layer.h"
#include "review/review_window.h"
#include "tests/support/csv_rows.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;
namespace col = csv_column;

// A flight of five rows half a second apart: the path steps 5 m (3-4-5), 5 m, 13 m
// (5-12-13, climbing 12 m) and stands; then a second flight, the clock back at 0.
struct Row {
  double time, x, y, z, speed, throttle;
};
const std::vector<Row> ROWS = {
    {0.0, 0, 0, 0, 2.0, 0.1},   {0.5, 3, 0, 4, 4.0, 0.5},   {1.0, 6, 0, 8, 6.0, 0.2},
    {1.5, 11, 12, 8, 8.0, 0.9}, {2.0, 11, 12, 8, 1.0, 0.0}, {0.0, 50, 1, 50, 3.0, 0.3},
    {0.5, 51, 1, 50, 3.0, 0.3},
};

std::string recording_text() {
  std::string text = make_csv_header();
  for (const Row& r : ROWS) {
    auto n = [](double v) { return std::to_string(v); };
    text += test::csv_row({{col::SIM_TIME, n(r.time)},
                           {col::POS_X, n(r.x)},
                           {col::POS_Y, n(r.y)},
                           {col::POS_Z, n(r.z)},
                           {col::SPEED_MPS, n(r.speed)},
                           {col::INPUT_THROTTLE, n(r.throttle)}});
  }
  return text;
}

using Lines = std::map<QString, QString>;

// The band's lines the pane shows, by caption.
Lines band_shown(const ReviewWindow& window) {
  Lines out;
  for (const auto& [caption, value] : panels(window).cursor_values->band_lines()) {
    out[caption] = value;
  }
  return out;
}

// The band's figures worked out by hand from ROWS, on the lines checked here.
void expect_band(const ReviewWindow& window, const Lines& want) {
  const Lines shown = band_shown(window);
  for (const auto& [caption, value] : want) {
    SCOPED_TRACE(caption.toStdString());
    ASSERT_TRUE(shown.count(caption)) << "no band line";
    EXPECT_EQ(shown.at(caption), value);
  }
}

// Every box shades the band from one cursor's time to the other's, or none shades any.
void expect_shaded(const ReviewWindow& window, std::optional<std::pair<double, double>> band) {
  FlightPlots& plots = *panels(window).plots;
  ASSERT_FALSE(plots.boxes().isEmpty());
  for (int box = 0; box < plots.boxes().size(); ++box) {
    SCOPED_TRACE("box " + std::to_string(box));
    const QCPItemRect* shade = plots.band(box);
    ASSERT_NE(shade, nullptr);
    ASSERT_EQ(shade->visible(), band.has_value());
    if (!band) continue;
    EXPECT_DOUBLE_EQ(shade->topLeft->coords().x(), band->first);
    EXPECT_DOUBLE_EQ(shade->bottomRight->coords().x(), band->second);
  }
}

// The part of the track the map marks as the band's, as ground points (x, z).
QPolygonF band_path(const ReviewWindow& window) {
  const auto* layer = window.findChild<BandLayer*>(QStringLiteral("band_layer"));
  if (layer == nullptr) {
    ADD_FAILURE() << "no band layer on the map";
    return {};
  }
  return layer->path();
}

class TwoCursorsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string csv = dir.file("two cursors.csv");
  test::OwnSettings own_settings{dir.file("settings")};
  ReviewWindow window;

  void SetUp() override {
    test::write_bytes(csv, recording_text());
    window.resize(1366, 768);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    ASSERT_EQ(window.recording()->flights.size(), 2U);
  }

  QAction* action(const char* name) {
    auto* found = window.findChild<QAction*>(QString::fromLatin1(name));
    if (found == nullptr) ADD_FAILURE() << "no action " << name;
    return found;
  }

  // The point of the top box at `time`, halfway up.
  QPoint plot_point(double time) {
    const QCPAxisRect* box = panels(window).plots->boxes().front();
    return {int(box->axis(QCPAxis::atBottom)->coordToPixel(time)), box->rect().center().y()};
  }

  void shift_click_at(double time) {
    QTest::mouseClick(panels(window).plots, Qt::LeftButton, Qt::ShiftModifier, plot_point(time));
  }
};

TEST_F(TwoCursorsTest, AShiftClickSetsTheSecondCursorAndThePaneGivesTheBandsFigures) {
  window.set_cursor(1);  // 0.5 s
  EXPECT_TRUE(band_shown(window).empty()) << "one cursor, no band";
  shift_click_at(1.6);
  ASSERT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(3)) << "the row at 1.5 s";
  EXPECT_EQ(window.cursor_offset(), 1U) << "the first cursor stays";
  expect_shaded(window, std::pair(0.5, 1.5));
  // Rows 1 to 3: 5 m and 13 m flown; speeds 4, 6, 8; throttle 50, 20, 90 %; height 0, 0, 12.
  expect_band(window, {{"Time:", "1.000 s"},
                       {"Distance flown:", "18.00 m"},
                       {"Speed m/s", "4.0 / 8.0 / 6.0"},
                       {"Throttle %", "20.0 / 90.0 / 53.3"},
                       {"Altitude m", "0.00 / 12.00 / 4.00"}});
  // The band of every plotted line, box by box: speed, altitude, four sticks, battery,
  // four motors, three gyro rates.
  EXPECT_EQ(band_shown(window).size(), 2U + 14U);
  EXPECT_EQ(band_path(window), QPolygonF({{3, 4}, {6, 8}, {11, 8}})) << "rows 1 to 3 on the map";

  // The first cursor moves on by key and by the playback; the second stays.
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_Right);
  EXPECT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(3));
  expect_shaded(window, std::pair(1.0, 1.5));
  expect_band(
      window,
      {{"Time:", "0.500 s"}, {"Distance flown:", "13.00 m"}, {"Speed m/s", "6.0 / 8.0 / 7.0"}});
  emit panels(window).playback->advance(1.0);  // past the second cursor, to the last row
  EXPECT_EQ(window.cursor_offset(), 4U);
  EXPECT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(3));
  expect_shaded(window, std::pair(1.5, 2.0));
  expect_band(window, {{"Time:", "0.500 s"},
                       {"Distance flown:", "0.00 m"},
                       {"Speed m/s", "1.0 / 8.0 / 4.5"},
                       {"Throttle %", "0.0 / 90.0 / 45.0"}});
  // A drag with Shift held takes the second cursor along; the first stays.
  QTest::mousePress(panels(window).plots, Qt::LeftButton, Qt::ShiftModifier, plot_point(1.6));
  QTest::mouseMove(panels(window).plots, plot_point(0.1));
  QTest::mouseRelease(panels(window).plots, Qt::LeftButton, Qt::ShiftModifier, plot_point(0.1));
  EXPECT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(0));
  EXPECT_EQ(window.cursor_offset(), 4U);
  expect_shaded(window, std::pair(0.0, 2.0));
  // Zooming leaves both where they are.
  panels(window).plots->set_time_range(QCPRange(1.0, 2.0));
  EXPECT_EQ(window.cursor_offset(), 4U);
  EXPECT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(0));
  expect_shaded(window, std::pair(0.0, 2.0));
}

TEST_F(TwoCursorsTest, TheKeySetsTheSecondCursorAtTheCursorAndEscClearsTheBand) {
  QAction* set_second = action("set_second_cursor_action");
  QAction* clear_second = action("clear_second_cursor_action");
  ASSERT_NE(set_second, nullptr);
  ASSERT_NE(clear_second, nullptr);
  EXPECT_EQ(set_second->shortcut(), QKeySequence(Qt::Key_M));
  EXPECT_EQ(clear_second->shortcut(), QKeySequence(Qt::Key_Escape));
  // Both in a menu of the menu bar, where the pilot and the keyboard list find them.
  for (QAction* a : {set_second, clear_second}) {
    bool in_menu_bar = false;
    for (QAction* menu : window.menuBar()->actions()) {
      in_menu_bar = in_menu_bar || (menu->menu() != nullptr && menu->menu()->actions().contains(a));
    }
    EXPECT_TRUE(in_menu_bar) << a->text().toStdString();
  }

  window.set_cursor(4);
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_M);
  ASSERT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(4));
  expect_band(
      window,
      {{"Time:", "0.000 s"}, {"Distance flown:", "0.00 m"}, {"Speed m/s", "1.0 / 1.0 / 1.0"}});
  QTest::keyClick(panels(window).plots, Qt::Key_Home);
  expect_shaded(window, std::pair(0.0, 2.0));
  // The whole flight: 5 + 5 + 13 m, speeds 2, 4, 6, 8, 1.
  expect_band(
      window,
      {{"Time:", "2.000 s"}, {"Distance flown:", "23.00 m"}, {"Speed m/s", "1.0 / 8.0 / 4.2"}});

  // Esc on the map still ends placing a gate, and keeps the band.
  panels(window).gate_layer->set_tool(GateLayer::Tool::Split);
  panels(window).map->setFocus();
  QTest::keyClick(panels(window).map, Qt::Key_Escape);
  EXPECT_EQ(panels(window).gate_layer->tool(), GateLayer::Tool::Choose);
  EXPECT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(4));

  // Over the plots it clears the second cursor: no band lines, no shading.
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_Escape);
  EXPECT_FALSE(window.second_cursor_offset().has_value());
  EXPECT_TRUE(band_shown(window).empty());
  expect_shaded(window, std::nullopt);
  EXPECT_TRUE(band_path(window).isEmpty());
  EXPECT_EQ(window.cursor_offset(), 0U) << "the first cursor stays";

  // The menu's action clears it as well.
  set_second->trigger();
  EXPECT_FALSE(band_shown(window).empty());
  clear_second->trigger();
  EXPECT_TRUE(band_shown(window).empty());
  expect_shaded(window, std::nullopt);
}

TEST_F(TwoCursorsTest, AnotherFlightOrRecordingClearsTheSecondCursor) {
  window.set_cursor(1);
  shift_click_at(2.0);
  ASSERT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(4));
  window.choose_flight(1);
  EXPECT_FALSE(window.second_cursor_offset().has_value());
  EXPECT_TRUE(band_shown(window).empty());
  expect_shaded(window, std::nullopt);
  EXPECT_TRUE(band_path(window).isEmpty());

  shift_click_at(0.5);
  ASSERT_EQ(window.second_cursor_offset(), std::optional<std::size_t>(1));
  expect_band(window, {{"Time:", "0.500 s"}, {"Distance flown:", "1.00 m"}});
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  EXPECT_FALSE(window.second_cursor_offset().has_value());
  EXPECT_TRUE(band_shown(window).empty());
  expect_shaded(window, std::nullopt);
}

// Other channels chosen: the band's lines are those now plotted, figures and all.
TEST_F(TwoCursorsTest, TheBandsLinesFollowTheChannelsChosen) {
  window.set_cursor(0);
  shift_click_at(1.0);  // rows 0 to 2
  ChannelChoice choice = panels(window).plots->channels();
  choice.boxes = {QStringLiteral("speed"), QStringLiteral("vertical_speed")};
  panels(window).plots->set_channels(choice);
  // The climb of a row is the change of height between the rows around it: 0 at rows 0
  // and 1, (12 - 0) m over rows 1 to 3, a second apart, at row 2.
  const auto shown = panels(window).cursor_values->band_lines();
  ASSERT_EQ(shown.size(), 4U);
  EXPECT_EQ(shown[2], std::pair(QStringLiteral("Speed m/s"), QStringLiteral("2.0 / 6.0 / 4.0")));
  EXPECT_EQ(shown[3],
            std::pair(QStringLiteral("Vertical m/s"), QStringLiteral("0.00 / 12.00 / 4.00")));
  expect_shaded(window, std::pair(0.0, 1.0));
}

}  // namespace
}  // namespace skyvane::review
