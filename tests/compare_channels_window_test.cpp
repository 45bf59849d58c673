// SPDX-License-Identifier: GPL-3.0-or-later
// The Compare tab's channels in the real review window: chosen as the Flight tab's are and
// remembered apart from them, both laps' values at the compare cursor in each box's
// legend, and the split gates marked along the reference lap's distance. A real recording
// and gates file in a folder of the test's own.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/gates_file.h"
#include "review/plots/channel_dialog.h"
#include "review/plots/flight_plots.h"
#include "review/plots/lap_compare_view.h"
#include "review/review_window.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::panels;

const GateSet COURSE{test::COURSE_START_FINISH, {test::COURSE_SPLIT}};

// The square of tests/support/course_csv.h, rows at its corners, with a pack running down
// and a motor speeding up row by row. Lap 1.1 runs from 5 s to 44 s (rows 1-4), lap 1.2,
// the best and so the reference, from 44 s to 71 s (rows 5-8). Both fly the same square:
// at a corner each lap is at its own row there, 50, 150 and 250 m along.
struct Row {
  const char *t, *x, *z, *speed, *throttle;
  double voltage;
  int m1;
};
const Row ROWS[] = {
    {"0", "0", "0", "10", "0.5", 16.8, 1000},      {"10", "100", "0", "20", "0.6", 16.4, 2000},
    {"20", "100", "100", "30", "0.7", 16.0, 3000}, {"30", "0", "100", "25", "0.8", 15.6, 4000},
    {"40", "0", "0", "10", "0.4", 15.2, 5000},     {"48", "100", "0", "41", "0.9", 14.8, 6000},
    {"56", "100", "100", "12", "0.3", 14.4, 7000}, {"62", "0", "100", "5", "0.2", 14.0, 8000},
    {"66", "0", "0", "35", "1", 13.6, 9000},       {"76", "100", "0", "50", "0.5", 13.2, 10000},
};

std::string course_text() {
  namespace col = csv_column;
  std::string text = make_csv_header();
  for (const Row& r : ROWS) {
    text += test::csv_row({{col::SIM_TIME, r.t},
                           {col::POS_X, r.x},
                           {col::POS_Z, r.z},
                           {col::SPEED_MPS, r.speed},
                           {col::INPUT_THROTTLE, r.throttle},
                           {col::BATTERY_VOLTAGE, std::to_string(r.voltage)},
                           {col::M1_RPM, std::to_string(r.m1)}});
  }
  return text;
}

QAction* channels_action(ReviewWindow& window) {
  for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("&Channels...")) return action;
  }
  return nullptr;
}

QStringList titles_of(const LapCompareView& view) {
  QStringList out;
  for (qsizetype i = 0; i < view.boxes().size(); ++i) out.append(view.box_title(int(i)));
  return out;
}

// The value a graph holds at distance `key`, which the comparison's grid has.
double at_key(const QCPGraph& graph, double key) {
  for (auto it = graph.data()->constBegin(); it != graph.data()->constEnd(); ++it) {
    if (it->key == key) return it->value;
  }
  ADD_FAILURE() << "no point at " << key << " m";
  return 0.0;
}

class CompareChannelsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_bytes(csv, course_text());
    ASSERT_FALSE(write_gates_file(dir.path() / "course.gates.json", COURSE).has_value());
  }

  test::TempDir dir;
  std::string csv = dir.file("course.csv");
  test::OwnSettings own_settings{dir.file("settings")};
};

// The pilot, on the Compare tab, swaps speed and throttle for the voltage per cell of a 4S
// pack and the first motor's speed: both laps are plotted along the reference lap's
// distance, each at its own rows; the Flight tab keeps its own boxes, and a window opened
// later compares on the same channels.
TEST_F(CompareChannelsWindowTest, ChannelsChosenOnTheCompareTabPlotBothLapsAndAreRemembered) {
  const QStringList chosen{"cell_voltage", "column:M1_RPM"};
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    ASSERT_EQ(window.compared()->first, (LapId{1, 2}));
    LapCompareView& view = *panels(window).compare_view;
    EXPECT_EQ(titles_of(view), (QStringList{"Speed m/s", "InputThrottle %", "Delta s"}));
    panels(window).views->setCurrentWidget(panels(window).compare_tab);
    QAction* action = channels_action(window);
    ASSERT_NE(action, nullptr);
    const bool asked = test::answer_dialog<ChannelDialog>(
        [&] { action->trigger(); },
        [](ChannelDialog* dialog) {
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("speed"), false));
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("column:InputThrottle"), false));
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("cell_voltage"), true));
          EXPECT_TRUE(dialog->set_box_checked(QStringLiteral("column:M1_RPM"), true));
          dialog->cells()->setValue(4);
          dialog->accept();
        });
    ASSERT_TRUE(asked);
    EXPECT_EQ(titles_of(view), (QStringList{"Cell V", "M1_RPM RPM", "Delta s"}));
    EXPECT_EQ(view.channels().boxes, chosen);
    EXPECT_EQ(panels(window).plots->channels(), default_channel_choice()) << "the Flight tab's";

    struct Corner {
      const char* name;
      double distance;
      std::size_t reference_row;
      std::size_t other_row;
    } corners[] = {{"bottom right", 50, 5, 1}, {"top right", 150, 6, 2}, {"top left", 250, 7, 3}};
    for (const Corner& c : corners) {
      SCOPED_TRACE(c.name);
      const auto cells = view.graphs(0);
      const auto motor = view.graphs(1);
      ASSERT_EQ(cells.size(), 2);
      ASSERT_EQ(motor.size(), 2);
      EXPECT_NEAR(at_key(*cells[0], c.distance), ROWS[c.reference_row].voltage / 4, 1e-9);
      EXPECT_NEAR(at_key(*cells[1], c.distance), ROWS[c.other_row].voltage / 4, 1e-9);
      EXPECT_NEAR(at_key(*motor[0], c.distance), ROWS[c.reference_row].m1, 1e-6);
      EXPECT_NEAR(at_key(*motor[1], c.distance), ROWS[c.other_row].m1, 1e-6);
    }
  }
  ReviewWindow later;
  EXPECT_EQ(panels(later).compare_view->channels(), (ChannelChoice{chosen, 4}));
  EXPECT_EQ(panels(later).plots->channels(), default_channel_choice());
  ASSERT_TRUE(later.open_file(QString::fromStdString(csv)));
  EXPECT_EQ(titles_of(*panels(later).compare_view),
            (QStringList{"Cell V", "M1_RPM RPM", "Delta s"}));
}

// View > Channels... asks for the channels of the tab shown, and its Restore Defaults
// gives that tab's own defaults.
TEST_F(CompareChannelsWindowTest, TheChannelsAskedForAreTheShownTabsWithItsOwnDefaults) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  const ChannelChoice motors{{QStringLiteral("motors")}, 0};
  panels(window).plots->set_channels(motors);
  panels(window).compare_view->set_channels(motors);
  struct Case {
    const char* name;
    QWidget* tab;
    ChannelChoice defaults;
  } cases[] = {
      {"the Flight tab", panels(window).plot_stack, default_channel_choice()},
      {"the Compare tab", panels(window).compare_tab, default_compare_choice()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels(window).views->setCurrentWidget(c.tab);
    const bool asked = test::answer_dialog<ChannelDialog>(
        [&] { channels_action(window)->trigger(); },
        [&](ChannelDialog* dialog) {
          EXPECT_EQ(dialog->choice(), motors);
          auto* buttons = dialog->findChild<QDialogButtonBox*>();
          ASSERT_NE(buttons, nullptr);
          buttons->button(QDialogButtonBox::RestoreDefaults)->click();
          EXPECT_EQ(dialog->choice(), c.defaults);
          dialog->accept();
        });
    ASSERT_TRUE(asked);
  }
  EXPECT_EQ(panels(window).plots->channels(), default_channel_choice());
  EXPECT_EQ(panels(window).compare_view->channels(), default_compare_choice());
}

// The legends give both laps' values where the compare cursor stands, the reference's
// first: each lap's own row at a corner, whichever lap the window's cursor is in, and the
// delta between their times there. A box of several lines names each.
TEST_F(CompareChannelsWindowTest, TheLegendsGiveBothLapsValuesAtTheCompareCursor) {
  ReviewWindow window;
  window.setWindowState(Qt::WindowNoState);
  window.resize(1366, 768);  // room for every name
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  LapCompareView& view = *panels(window).compare_view;
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  view.set_channels({{QStringLiteral("speed"), QStringLiteral("sticks")}, 0});
  ASSERT_EQ(titles_of(view), (QStringList{"Speed m/s", "Sticks %", "Delta s"}));
  auto both = [](double reference, double other) {
    return QString::number(reference, 'f', 1) + " / " + QString::number(other, 'f', 1);
  };
  auto speed = [](std::size_t row) { return std::stod(ROWS[row].speed); };
  auto throttle = [](std::size_t row) { return std::stod(ROWS[row].throttle) * 100; };
  struct Case {
    const char* name;
    std::size_t cursor_row;
    std::size_t reference_row;  // the rows at the cursor's place
    std::size_t other_row;
    const char* delta;  // the other lap's time there less the reference's
  } cases[] = {
      {"in lap 1.1 at the bottom right corner", 1, 5, 1, "1.000"},  // 5 s and 4 s in
      {"in lap 1.2 at the bottom right corner", 5, 5, 1, "1.000"},
      {"in lap 1.1 at the top right corner", 2, 6, 2, "3.000"},  // 15 s and 12 s in
      {"in lap 1.2 at the top left corner", 7, 7, 3, "7.000"},   // 25 s and 18 s in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_cursor(c.cursor_row);
    ASSERT_TRUE(view.cursor_distance().has_value());
    EXPECT_EQ(view.legend_texts(0), QStringList{both(speed(c.reference_row), speed(c.other_row))});
    EXPECT_EQ(view.legend_texts(1),
              (QStringList{"Throttle " + both(throttle(c.reference_row), throttle(c.other_row)),
                           "Yaw 0.0 / 0.0", "Pitch 0.0 / 0.0", "Roll 0.0 / 0.0"}));
    EXPECT_EQ(view.legend_texts(2), QStringList{c.delta});
  }
  // Before the first lap the cursor is in neither: the legends name their lines alone.
  window.set_cursor(0);
  EXPECT_FALSE(view.cursor_distance().has_value());
  EXPECT_EQ(view.legend_texts(0), QStringList{""});
  EXPECT_EQ(view.legend_texts(1), (QStringList{"Throttle", "Yaw", "Pitch", "Roll"}));
  EXPECT_EQ(view.legend_texts(2), QStringList{""});
}

// In a narrow window a box's legend row keeps only its title's unit and names its lines by
// their first letters, as the Flight tab's do, so that both laps' values of every line
// still show inside the box.
TEST_F(CompareChannelsWindowTest, ANarrowBoxShortensItsLegendSoEveryValueShows) {
  ReviewWindow window;
  window.setWindowState(Qt::WindowNoState);
  window.resize(window.minimumSizeHint());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  LapCompareView& view = *panels(window).compare_view;
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  view.set_channels({{QStringLiteral("sticks")}, 0});
  window.set_cursor(5);
  view.replot();
  ASSERT_EQ(view.box_title(0), "Sticks %");
  EXPECT_EQ(view.legend_title(0), "%");
  EXPECT_EQ(view.legend_texts(0),
            (QStringList{"T 90.0 / 60.0", "Y 0.0 / 0.0", "P 0.0 / 0.0", "R 0.0 / 0.0"}));
  for (qsizetype i = 0; i < view.boxes().size(); ++i) {
    SCOPED_TRACE(i);
    const QCPAxisRect* box = view.boxes()[i];
    for (int k = 0; k < view.itemCount(); ++k) {
      const auto* entry = qobject_cast<QCPItemText*>(view.item(k));
      if (entry == nullptr || entry->text().isEmpty() ||
          !view.legend_texts(int(i)).contains(entry->text())) {
        continue;
      }
      EXPECT_LE(entry->bottomRight->pixelPosition().x(), box->right() + 1)
          << entry->text().toStdString() << " in a box " << box->width() << " px wide";
    }
  }
}

// The report printed while the Compare tab is shown has a page of the two laps on the
// tab's own channels, as the pilot was looking at them.
TEST_F(CompareChannelsWindowTest, TheReportsPageOfTheComparedLapsShowsTheTabsChannels) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  LapCompareView& view = *panels(window).compare_view;
  panels(window).views->setCurrentWidget(panels(window).compare_tab);
  view.set_channels({{QStringLiteral("cell_voltage"), QStringLiteral("column:M1_RPM")}, 4});
  const auto pdf = dir.path() / "compared.pdf";
  ASSERT_TRUE(window.export_report(QString::fromStdString(pdf.string())));

  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not found: the page's text was not read back";
  const QString last = QString::number(test::pdf_pages(test::read_bytes(pdf)));
  QProcess run;
  run.start(pdftotext, {QStringLiteral("-f"), last, QStringLiteral("-l"), last,
                        QString::fromStdString(pdf.string()), QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("Lap 1.2 (reference) against lap 1.1")))
      << text.toStdString();
  for (const char* title : {"Cell V", "M1_RPM RPM", "Delta s"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(title))) << title << " in " << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("InputThrottle"))) << text.toStdString();
}

// The split gates stand where the reference lap crossed them: 50 m along the bottom edge
// and half the right one for the split across it, 100 m more for one across the top edge.
TEST_F(CompareChannelsWindowTest, TheSplitGatesAreMarkedAtTheReferenceLapsCrossings) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  LapCompareView& view = *panels(window).compare_view;
  const Gate top_edge{50, 95, 50, 105};
  struct Mark {
    const char* name;
    double distance;
  };
  struct Case {
    const char* name;
    std::vector<Gate> splits;
    std::vector<Mark> marks;
  } cases[] = {
      {"no split", {}, {}},
      {"a split across the right edge", {test::COURSE_SPLIT}, {{"S1", 100}}},
      {"and one across the top edge", {test::COURSE_SPLIT, top_edge}, {{"S1", 100}, {"S2", 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_gates(GateSet{test::COURSE_START_FINISH, c.splits});
    ASSERT_EQ(window.compared()->first, (LapId{1, 2}));
    const auto marks = view.split_marks();
    ASSERT_EQ(marks.size(), c.marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
      EXPECT_EQ(marks[k].name.toStdString(), c.marks[k].name);
      EXPECT_NEAR(marks[k].distance_m, c.marks[k].distance, 1e-9);
    }
    // A dotted line in every box at each mark, and each named once.
    std::size_t lines = 0;
    QStringList names;
    for (int i = 0; i < view.itemCount(); ++i) {
      if (const auto* line = qobject_cast<QCPItemLine*>(view.item(i))) {
        const double x = line->start->coords().x();
        EXPECT_EQ(line->end->coords().x(), x);
        EXPECT_TRUE(std::any_of(c.marks.begin(), c.marks.end(), [x](const Mark& m) {
          return std::abs(m.distance - x) < 1e-9;
        })) << x;
        ++lines;
      } else if (const auto* text = qobject_cast<QCPItemText*>(view.item(i));
                 text != nullptr && text->text().startsWith(QLatin1Char('S')) &&
                 text->text().size() == 2) {
        names.append(text->text());
      }
    }
    EXPECT_EQ(lines, c.marks.size() * std::size_t(view.boxes().size()));
    QStringList expected_names;
    for (const Mark& m : c.marks) expected_names.append(QString::fromLatin1(m.name));
    EXPECT_EQ(names, expected_names);
  }
}

}  // namespace
}  // namespace skyvane::review
