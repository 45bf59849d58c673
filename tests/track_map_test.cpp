// SPDX-License-Identifier: GPL-3.0-or-later
// The review window's track map: labels that never cover each other or the scale,
// a click that moves the cursor, zoom and pan, and what its colours show.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "review/map/gate_layer.h"
#include "review/map/label_placer.h"
#include "review/map/map_colour_box.h"
#include "review/map/track_map.h"
#include "review/recording.h"
#include "review/review_window.h"
#include "tests/support/course_csv.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_look.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

using test::panels;

using test::TempDir;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};
// The start/finish and a split 6 m apart: their names want the same spot.
const GateSet CROWDED{test::COURSE_START_FINISH, {Gate{56, -5, 56, 5}, Gate{60, -5, 60, 5}}};

// Boxes that stay clear of each other, of the blocked ones and of the area's edge.
void expect_apart(const std::vector<QRectF>& boxes, const QRectF& area,
                  const std::vector<QRectF>& blocked = {}) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(area.contains(boxes[i])) << "label " << i << " cut at the edge";
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "labels " << i << " and " << j;
    }
    for (const QRectF& b : blocked) EXPECT_FALSE(boxes[i].intersects(b)) << "label " << i;
  }
}

TEST(LabelPlacer, CrowdedLabelsNeverOverlapNorLeaveTheArea) {
  const QRectF area(0, 0, 200, 120);
  const QSizeF word(60, 14);
  struct Case {
    std::string name;
    std::vector<QPointF> anchors;
    std::vector<QRectF> blocked;
    std::size_t at_least_placed;
  };
  const std::vector<Case> cases = {
      {"one in the middle", {{100, 60}}, {}, 1},
      {"two on one point", {{100, 60}, {100, 60}}, {}, 2},
      {"ten on one point", std::vector<QPointF>(10, QPointF(100, 60)), {}, 4},
      {"at each corner", {{0, 0}, {200, 0}, {0, 120}, {200, 120}}, {}, 4},
      {"at the right edge", {{199, 60}, {199, 64}}, {}, 2},
      {"beside a blocked band", {{100, 100}, {104, 100}}, {QRectF(0, 104, 200, 16)}, 2},
      {"outside the area", {{-300, 60}}, {}, 0},
      {"a row along the top", {{20, 2}, {40, 2}, {60, 2}, {80, 2}, {100, 2}}, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LabelRequest> requests;
    for (const QPointF& a : c.anchors) requests.push_back({a, word});
    const auto placed = place_labels(requests, area, c.blocked);
    ASSERT_EQ(placed.size(), requests.size());
    std::vector<QRectF> boxes;
    for (const auto& p : placed) {
      if (p) boxes.push_back(*p);
    }
    EXPECT_GE(boxes.size(), c.at_least_placed);
    expect_apart(boxes, area, c.blocked);
  }
}

class TrackMapTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("course.csv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override { test::write_bytes(csv, test::course_csv_text()); }

  std::shared_ptr<const Recording> recording() {
    auto loaded = load_recording(QString::fromStdString(csv));
    return std::get<std::shared_ptr<const Recording>>(std::move(loaded));
  }
};

// The gates' names and the scale on a narrow map, on screen and on a report's page:
// each name whole and apart, none on the scale's band, and the track above it.
TEST_F(TrackMapTest, GateNamesStayApartInsideTheMapAndOffTheScale) {
  const auto rec = recording();
  struct Case {
    std::string name;
    bool paper;
    QSize size;
    GateSet gates;
  };
  const std::vector<Case> cases = {
      {"screen, a split at the edge", false, {170, 420}, COURSE},
      {"screen, gates side by side", false, {170, 420}, CROWDED},
      {"report, a split at the edge", true, {240, 300}, COURSE},
      {"report, gates side by side", true, {240, 300}, CROWDED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackMap map;
    map.resize(c.size);
    map.set_paper(c.paper);
    map.show_flight(rec->csv, rec->flights.front());
    auto* gates = new GateLayer(&map);
    gates->set_gates(c.gates);
    QRectF area;
    if (c.paper) {
      QImage page(600, 800, QImage::Format_RGB32);
      QPainter painter(&page);
      area = QRectF(30, 40, c.size.width(), c.size.height());
      map.paint_map(painter, area);
    } else {
      map.grab();
      area = map.rect();
    }
    const QRectF band = map.scale_band();
    EXPECT_EQ(band.bottom(), area.bottom());
    EXPECT_GT(band.height(), 8.0);
    EXPECT_EQ(map.placed_labels().size(), 1 + c.gates.splits.size()) << "every name drawn";
    expect_apart(map.placed_labels(), area.adjusted(0, 0, 0, -band.height()), {band});
    // The whole track lies above the scale's band: nothing runs through its text.
    const auto frame = c.paper ? std::optional<MapFrame>() : map.frame(area);
    if (frame) {
      for (std::size_t r = 0; r < rec->csv.rows(); ++r) {
        const QPointF p = frame->to_screen(rec->csv.cell(r, csv_column::POS_X),
                                           rec->csv.cell(r, csv_column::POS_Z));
        EXPECT_LT(p.y(), band.top()) << "row " << r;
      }
      // So do the gates, whose ends lie beyond the track.
      std::vector<Gate> all = c.gates.splits;
      all.push_back(c.gates.start_finish);
      for (const Gate& g : all) {
        for (const QPointF end : {frame->to_screen(g.x1, g.z1), frame->to_screen(g.x2, g.z2)}) {
          EXPECT_LT(end.y(), band.top());
          EXPECT_TRUE(area.contains(end));
        }
      }
    }
  }
}

class TrackMapWindowTest : public TrackMapTest {
 protected:
  void open(ReviewWindow& window) {
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  }
  static QPoint on_map(const ReviewWindow& window, double x, double z) {
    return panels(window).map->frame(panels(window).map->rect())->to_screen(x, z).toPoint();
  }
};

TEST_F(TrackMapWindowTest, AClickOrDragOnTheMapMovesTheCursorToTheNearestRow) {
  ReviewWindow window;
  open(window);
  // The square is flown twice and a half: each corner has two or three rows. A click
  // takes the one nearest in time to the cursor.
  QTest::mouseClick(panels(window).map, Qt::LeftButton, {}, on_map(window, 97, 104));
  EXPECT_EQ(window.cursor_offset(), 2U);
  window.set_cursor(9);
  QTest::mouseClick(panels(window).map, Qt::LeftButton, {}, on_map(window, 97, 104));
  EXPECT_EQ(window.cursor_offset(), 6U);
  // A drag follows the pointer along the lap it began on.
  window.set_cursor(0);
  QTest::mousePress(panels(window).map, Qt::LeftButton, {}, on_map(window, 102, 3));
  EXPECT_EQ(window.cursor_offset(), 1U);
  QTest::mouseMove(panels(window).map, on_map(window, 3, 98));
  EXPECT_EQ(window.cursor_offset(), 3U);
  QTest::mouseRelease(panels(window).map, Qt::LeftButton, {}, on_map(window, 3, 98));
  EXPECT_EQ(panels(window).map->row_at(on_map(window, 0, 0)), 4U) << "nearest the cursor's row 3";
}

TEST_F(TrackMapWindowTest, WheelZoomsAboutThePointerDragPansAndFitShowsItAll) {
  ReviewWindow window;
  open(window);
  TrackMap* map = panels(window).map;
  const MapFrame whole = *map->frame(map->rect());
  const QPoint at = on_map(window, 80, 20);
  const QPointF ground = whole.to_ground(at);
  auto wheel = [&](int notches) {
    QWheelEvent event(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &event);
  };
  wheel(2);
  ASSERT_TRUE(map->view().has_value());
  const MapFrame zoomed = *map->frame(map->rect());
  EXPECT_NEAR(zoomed.scale, whole.scale * 1.25 * 1.25, whole.scale * 1e-9);
  EXPECT_NEAR(zoomed.to_ground(at).x(), ground.x(), 1e-9) << "the ground under the pointer stays";
  EXPECT_NEAR(zoomed.to_ground(at).y(), ground.y(), 1e-9);

  // A drag with the right button takes the ground along with the pointer.
  const QPoint to = at + QPoint(40, -25);
  QTest::mousePress(map, Qt::RightButton, {}, at);
  QTest::mouseMove(map, to);
  QTest::mouseRelease(map, Qt::RightButton, {}, to);
  const MapFrame panned = *map->frame(map->rect());
  EXPECT_NEAR(panned.scale, zoomed.scale, zoomed.scale * 1e-9);
  EXPECT_NEAR(panned.to_screen(ground.x(), ground.y()).x(), to.x(), 1e-6);
  EXPECT_NEAR(panned.to_screen(ground.x(), ground.y()).y(), to.y(), 1e-6);
  EXPECT_EQ(window.cursor_offset(), 0U) << "panning is no click on the track";

  struct Fit {
    std::string name;
    std::function<void()> act;
  };
  const std::vector<Fit> fits = {
      {"F", [&] { QTest::keyClick(map, Qt::Key_F); }},
      {"double-click", [&] { QTest::mouseDClick(map, Qt::LeftButton, {}, at); }},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.name);
    wheel(3);
    ASSERT_TRUE(map->view().has_value());
    fit.act();
    EXPECT_FALSE(map->view().has_value());
    EXPECT_EQ(map->frame(map->rect())->scale, whole.scale);
    EXPECT_EQ(map->frame(map->rect())->centre, whole.centre);
  }
}

TEST_F(TrackMapWindowTest, TimeGainedOrLostNeedsAComparisonAndTheChoiceIsRemembered) {
  {
    ReviewWindow window;
    open(window);
    TrackMap* map = panels(window).map;
    auto* box = map->findChild<MapColourBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(window.compared().has_value()) << "no gates, no laps";
    EXPECT_FALSE(box->time_gain_offered());
    EXPECT_FALSE(map->set_colour_by({MapColour::Kind::TimeGain}));
    EXPECT_EQ(map->colour_by(), MapColour{});
    EXPECT_EQ(map->colouring().caption, "Speed m/s");

    // Laps compared (best 1.2 as the reference, 1.1 against it): the time, as asked.
    window.set_gates(COURSE);
    ASSERT_TRUE(window.compared().has_value());
    EXPECT_TRUE(box->time_gain_offered());
    EXPECT_EQ(map->colour_by(), MapColour{MapColour::Kind::TimeGain});
    EXPECT_EQ(box->currentIndex(), MapColourBox::TIME_GAIN_ITEM);
    // The drop-down's field holds its whole name, not "Time gained/lo".
    QStyleOptionComboBox field;
    field.initFrom(box);
    field.rect = box->geometry();
    field.rect.moveTo(0, 0);
    const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &field,
                                                    QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(text.width(),
              box->fontMetrics().horizontalAdvance(QStringLiteral("Time gained/lost")));
    const MapColouring& gain = map->colouring();
    EXPECT_TRUE(gain.gain_loss);
    EXPECT_EQ(gain.low_text, "gained");
    EXPECT_EQ(gain.high, -gain.low) << "the scale is even about no change";
    // Rows 5 to 8 end edges on which lap 1.1 lost time (it took 10 s an edge, 1.2 from
    // 8 down to 4); row 9 ends the bottom edge, whose half up to the finish 1.1 flew in
    // 4 s, 1.2 in 5: a gain. Rows 1 to 4 are lap 1.1's own over the same edges, so they
    // read the same loss; the row before lap 1.1 has no colour.
    ASSERT_EQ(gain.values.size(), 10U);
    const int middle = COLOUR_STEPS / 2;
    for (std::size_t r = 0; r < gain.values.size(); ++r) {
      SCOPED_TRACE(r);
      const double v = gain.values[r];
      if (r < 1) {
        EXPECT_TRUE(std::isnan(v));
        EXPECT_EQ(colour_step(gain, v), -1);
      } else if (r < 9) {
        EXPECT_GT(v, 0.0);
        EXPECT_GT(colour_step(gain, v), middle) << "red: lost";
      } else {
        EXPECT_LT(v, 0.0);
        EXPECT_LT(colour_step(gain, v), middle) << "green: gained";
      }
    }

    // The comparison gone, the speed again; it comes back with the next one.
    window.set_gates(std::nullopt);
    EXPECT_EQ(map->colour_by(), MapColour{});
    EXPECT_FALSE(box->time_gain_offered());
    window.set_gates(COURSE);
    EXPECT_EQ(map->colour_by(), MapColour{MapColour::Kind::TimeGain});

    // A channel from the drop-down, as the pilot picks it.
    const MapColour throttle{MapColour::Kind::Channel, csv_column::INPUT_THROTTLE};
    emit box->activated(box->item_of(throttle));
    EXPECT_EQ(map->colour_by(), throttle);
    EXPECT_EQ(map->colouring().caption, "InputThrottle");
    window.close();
  }
  ReviewWindow again;
  EXPECT_EQ(panels(again).map->colour_by(),
            (MapColour{MapColour::Kind::Channel, csv_column::INPUT_THROTTLE}));
}

TEST_F(TrackMapWindowTest, TheColourDropDownKeepsToItsCornerLetsTheWheelZoomAndIsDark) {
  const QPalette desktop = QApplication::palette();
  const QPalette light(QColor(0xef, 0xef, 0xef));
  for (const char* kind : {"QComboBox", "QAbstractItemView", "QMenu"}) {
    QApplication::setPalette(light, kind);
  }
  QApplication::setPalette(light);
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{desktop};
  ReviewWindow window;
  open(window);
  auto* box = panels(window).map->findChild<MapColourBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_LT(box->geometry().bottom(), panels(window).map->height()) << "whole, in the map's corner";
  EXPECT_GE(box->geometry().top(), panels(window).map->scale_band().top()) << "in the scale's band";
  // A wheel turned over it zooms the map and leaves the colours as they are.
  const QPoint over = box->rect().center();
  QWheelEvent turn(over, box->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &turn);
  EXPECT_EQ(box->currentIndex(), MapColourBox::SPEED_ITEM);
  EXPECT_TRUE(panels(window).map->view().has_value());

  // However narrow the map, the scale's ends show whole, clear of the drop-down.
  for (const int width : {420, 240, 170}) {
    SCOPED_TRACE(width);
    panels(window).map->setFixedWidth(width);
    for (const int item :
         {MapColourBox::SPEED_ITEM, box->item_of({MapColour::Kind::Channel, csv_column::POS_X})}) {
      emit box->activated(item);
      panels(window).map->grab();
      const QRectF ends = panels(window).map->scale_ends();
      EXPECT_FALSE(ends.isEmpty());
      EXPECT_FALSE(ends.intersects(box->geometry())) << "scale under the drop-down";
      EXPECT_TRUE(panels(window).map->scale_band().contains(ends));
      EXPECT_TRUE(panels(window).map->rect().contains(box->geometry()));
    }
  }
  emit box->activated(MapColourBox::SPEED_ITEM);

  box->showPopup();
  QWidget* list = box->view()->window();
  ASSERT_TRUE(list->isVisible());
  const auto drawn = test::most_drawn_colours(list);
  EXPECT_LT(QColor(drawn.background).value(), 0x50) << drawn.background.toStdString();
  EXPECT_GT(QColor(drawn.text).value(), 0x90) << drawn.text.toStdString();
  box->hidePopup();
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// The caption under the map says which laps the colours compare, or which flight to
// choose to see them: at the window's size, and on a map squeezed narrow, it is painted
// whole, beside the scale or on rows of its own, never cut or run off the map.
TEST_F(TrackMapWindowTest, TheCaptionIsPaintedWhole) {
  // A short hop before the course, so the laps are in the second flight.
  std::string course = test::course_csv_text();
  const std::size_t header_end = course.find('\n') + 1;
  namespace col = csv_column;
  std::string hop;
  for (const char* t : {"100", "101", "102"}) {
    hop += test::csv_row({{col::SIM_TIME, t}, {col::POS_X, "500"}, {col::POS_Z, t}});
  }
  const std::string two_flights = dir.file("two flights.csv");
  test::write_bytes(two_flights, course.substr(0, header_end) + hop + course.substr(header_end));
  struct Case {
    const char* name;
    std::string file;
    int map_width;     // 0: as the window lays it out
    const char* says;  // a piece of the caption
    bool beside;       // on the scale's line, else on rows of its own
  };
  const Case cases[] = {
      {"the laps in the flight shown", csv, 0, "Lap 1.1 against 1.2", false},
      {"the laps in the flight shown, a wide map", csv, 520, "Lap 1.1 against 1.2", true},
      {"where the laps are", two_flights, 0, "choose it to see where", false},
      {"where the laps are, a wide map", two_flights, 520, "choose it to see where", false},
      {"where the laps are, a narrow map", two_flights, 160, "choose it to see where", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewWindow window;
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(QString::fromStdString(c.file)));
    window.set_gates(COURSE);
    TrackMap* map = panels(window).map;
    ASSERT_TRUE(map->set_colour_by({MapColour::Kind::TimeGain}));
    // The map as wide as the pilot may drag its column (grab() paints it at that size).
    if (c.map_width > 0) map->resize(c.map_width, map->height());
    const QString caption = map->colouring().caption;
    EXPECT_TRUE(caption.contains(QString::fromLatin1(c.says))) << caption.toStdString();
    const QImage image = map->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const auto& painted = map->painted_caption();
    EXPECT_EQ(painted.text, caption) << "cut short";
    EXPECT_EQ((painted.flags & Qt::TextWordWrap) == 0, c.beside) << map->width();
    // Laid out in its rect as the paint laid it out, it needs no more room than that.
    const QRectF needs =
        QFontMetricsF(ui_font(8), map).boundingRect(painted.rect, painted.flags, painted.text);
    EXPECT_LE(needs.width(), painted.rect.width() + 0.5) << map->width();
    EXPECT_LE(needs.height(), painted.rect.height() + 0.5) << map->width();
    EXPECT_TRUE(QRectF(map->rect()).contains(painted.rect))
        << painted.rect.x() << "," << painted.rect.y() << " " << painted.rect.width() << "x"
        << painted.rect.height() << " in " << map->width() << "x" << map->height();
  }
}

}  // namespace
}  // namespace skyvane::review
