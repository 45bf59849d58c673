// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review's window on the offscreen platform, on real files in a temporary folder.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/telemetry_app.h"
#include "review/cursor/attitude_label.h"
#include "review/cursor/cursor_values.h"
#include "review/cursor/playback.h"
#include "review/map/track_map.h"
#include "review/plots/channel_dialog.h"
#include "review/plots/flight_plots.h"
#include "review/report/lap_report_page.h"
#include "review/report/report_writer.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "review/tables/flight_table.h"
#include "tests/support/course_csv.h"
#include "tests/support/csv_rows.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_look.h"
#include "ui/dashboard_panel.h"
#include "ui/palette.h"
#include "ui/stick_bar.h"

namespace skyvane::review {
namespace {

using test::panels;

namespace col = csv_column;
using test::TempDir;

// One row's values, written as the recorder writes them and expected back as the
// update the live window was handed.
struct Row {
  double time, x, y, z, speed, distance, quat_w, gyro_roll, throttle, roll, voltage, charge, m1;
};

// Two flights: the clock goes back after the third row. Values with many digits and
// signs, so a text built another way would differ.
const std::vector<Row> ROWS = {
    {10.0, 1.5, 2.0, -3.25, 4.5, 0.0, 1.0, 0.0, 0.5, 0.0, 16.8, 1.0, 20000.0},
    {10.5, 2.5, 2.5, -3.0, 5.25, 1.1, 0.9, -12.5, 0.6, -0.2, 16.7, 0.99, 20100.5},
    {11.0, 3.5, 3.0, -2.75, 6.0, 2.2, 0.8, 100.25, 0.7, -0.4, 16.6, 0.98, 20200.0},
    {0.0, -100.0, 7.5, 50.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 16.9, 0.97, 0.0},
    {0.02, -99.9876, 7.25, 50.5, 12.3456, 0.5105, 0.7071, -0.0004, 1.0, 1.5, 15.1234, 0.8765,
     31234.5},
    {0.04, -99.5, 7.0, 51.0, 25.0, 1.1180, -0.7071, 250.75, 0.25, -1.0, 14.9, 0.75, 2.5},
};
constexpr std::size_t FIRST_OF_SECOND = 3;

std::string cell(double v) { return QString::number(v, 'f', 4).toStdString(); }

std::string recording_text() {
  std::string text = make_csv_header();
  for (std::size_t i = 0; i < ROWS.size(); ++i) {
    const Row& r = ROWS[i];
    const double start_x = i < FIRST_OF_SECOND ? 1.5 : -100.0;
    text += test::csv_row({{col::TIMESTAMP, std::to_string(1700000000000 + i)},
                           {col::SIM_TIME, cell(r.time)},
                           {col::POS_X, cell(r.x)},
                           {col::POS_Y, cell(r.y)},
                           {col::POS_Z, cell(r.z)},
                           {col::START_POS_X, cell(start_x)},
                           {col::DISTANCE_TO_START, cell(r.distance)},
                           {col::SPEED_MPS, cell(r.speed)},
                           {col::SPEED_KMH, cell(r.speed * 3.6)},
                           {col::QUAT_X + 3, cell(r.quat_w)},
                           {col::GYRO_ROLL, cell(r.gyro_roll)},
                           {col::INPUT_THROTTLE, cell(r.throttle)},
                           {col::INPUT_THROTTLE + 3, cell(r.roll)},
                           {col::BATTERY_VOLTAGE, cell(r.voltage)},
                           {col::CHARGE_PERCENT, cell(r.charge)},
                           {col::M1_RPM, QString::number(r.m1, 'f', 1).toStdString()}});
  }
  return text;
}

// What the listener handed the live window for row `i`, from the values written.
TelemetryUpdate expected_update(std::size_t i) {
  auto four = [](double v) { return QString::number(v, 'f', 4).toDouble(); };
  const Row& r = ROWS[i];
  TelemetryUpdate u;
  u.telemetry.time = four(r.time);
  u.telemetry.position = {four(r.x), four(r.y), four(r.z)};
  u.telemetry.attitude = {0, 0, 0, four(r.quat_w)};
  u.telemetry.gyro = {four(r.gyro_roll), 0, 0};
  u.telemetry.input = {four(r.throttle), 0, 0, four(r.roll)};
  u.telemetry.battery_voltage = four(r.voltage);
  u.telemetry.charge_percent = four(r.charge);
  u.telemetry.motor_rpm = {QString::number(r.m1, 'f', 1).toDouble(), 0, 0, 0};
  u.start_pos = {i < FIRST_OF_SECOND ? 1.5 : -100.0, 0, 0};
  u.distance = four(r.distance);
  u.speed_mps = four(r.speed);
  u.speed_kmh = four(r.speed * 3.6);
  return u;
}

// Every (caption, value) the live dashboard shows, in its order: the four sections, then
// the sticks' percentages. The caption is the label whose buddy is the value.
std::vector<std::pair<QString, QString>> shown(const DashboardPanel& d) {
  std::vector<std::pair<QString, QString>> out;
  const auto captions = d.findChildren<QLabel*>();
  for (QLabel* l :
       {d.lbl_time,       d.lbl_speed_mps,    d.lbl_speed_kmh, d.lbl_distance,  d.lbl_pos_x,
        d.lbl_pos_y,      d.lbl_pos_z,        d.lbl_start_pos, d.lbl_quat,      d.lbl_gyro_roll,
        d.lbl_gyro_pitch, d.lbl_gyro_yaw,     d.lbl_voltage,   d.lbl_charge,    d.lbl_motor12,
        d.lbl_motor34,    d.lbl_val_throttle, d.lbl_val_yaw,   d.lbl_val_pitch, d.lbl_val_roll}) {
    QString caption;
    for (QLabel* c : captions) {
      if (c->buddy() == l) caption = c->text().trimmed();
    }
    out.emplace_back(caption, l->text());
  }
  return out;
}

std::vector<std::pair<QString, QString>> shown(const CursorValues& values) {
  return values.lines();
}

class ReviewWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("two flights.csv");

  test::OwnSettings own_settings{dir.file("settings")};  // each test starts without any

  void SetUp() override { test::write_bytes(csv, recording_text()); }
};

TEST_F(ReviewWindowTest, TheCursorsRowShowsAsTheLiveWindowShowedIt) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_EQ(window.recording()->flights.size(), 2U);
  EXPECT_EQ(window.chosen_flight(), 0);
  EXPECT_EQ(panels(window).table->item(0, 1)->text(), "3");

  // The second flight, by keyboard in the table.
  panels(window).table->setFocus();
  QTest::keyClick(panels(window).table, Qt::Key_Down);
  ASSERT_EQ(window.chosen_flight(), 1);
  EXPECT_EQ(window.cursor_row(), FIRST_OF_SECOND);

  TelemetryApp live;
  auto expect_row = [&](std::size_t row) {
    EXPECT_EQ(window.cursor_row(), row);
    live.dashboard->update_dashboard_values(expected_update(row));
    EXPECT_EQ(shown(*panels(window).cursor_values), shown(*live.dashboard)) << "row " << row;
  };
  expect_row(FIRST_OF_SECOND);
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_Right);
  expect_row(FIRST_OF_SECOND + 1);
  EXPECT_EQ(panels(window).cursor_values->value_of("Roll:"), "150.0%");
  QTest::keyClick(panels(window).plots, Qt::Key_End);
  expect_row(ROWS.size() - 1);
  QTest::keyClick(panels(window).plots, Qt::Key_Right);  // stays on the flight's last row
  expect_row(ROWS.size() - 1);
  QTest::keyClick(panels(window).map, Qt::Key_Home);
  expect_row(FIRST_OF_SECOND);
  QTest::keyClick(panels(window).map, Qt::Key_Left);  // stays on the flight's first row
  expect_row(FIRST_OF_SECOND);
}

// Beside the live window's quaternion, the cursor's attitude in degrees: a row level
// and facing +Z, then one turned a quarter to the right and one with the nose 30
// degrees up, as the game writes them (X, Y, Z, W).
TEST_F(ReviewWindowTest, TheCursorsAttitudeInDegreesBesideTheQuaternion) {
  const std::string turned = dir.file("turned.csv");
  std::string text = make_csv_header();
  const std::string quats[][4] = {{"0.0000", "0.0000", "0.0000", "1.0000"},
                                  {"0.0000", "0.7071", "0.0000", "0.7071"},
                                  {"-0.2588", "0.0000", "0.0000", "0.9659"}};
  for (std::size_t i = 0; i < 3; ++i) {
    text += test::csv_row({{col::SIM_TIME, cell(0.1 * double(i))},
                           {col::QUAT_X, quats[i][0]},
                           {col::QUAT_X + 1, quats[i][1]},
                           {col::QUAT_X + 2, quats[i][2]},
                           {col::QUAT_X + 3, quats[i][3]}});
  }
  test::write_bytes(turned, text);
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(turned)));
  const QString degree(QChar(0x00B0));
  const QString expected[] = {
      // No-break spaces keep each name with its figure when the line wraps.
      QStringLiteral("Roll\u00a00.0%1   Pitch\u00a00.0%1   Yaw\u00a00.0%1").arg(degree),
      QStringLiteral("Roll\u00a00.0%1   Pitch\u00a00.0%1   Yaw\u00a090.0%1").arg(degree),
      QStringLiteral("Roll\u00a00.0%1   Pitch\u00a030.0%1   Yaw\u00a00.0%1").arg(degree),
  };
  for (std::size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    window.set_cursor(row);
    EXPECT_EQ(panels(window).attitude->text(), expected[row]);
    EXPECT_EQ(panels(window)
                  .cursor_values->value_of(QStringLiteral("Quaternion (X,Y,Z,W):"))
                  .count(QLatin1Char(',')),
              3)
        << "quaternion kept";
  }
}

TEST_F(ReviewWindowTest, AClickOnAPlotMovesTheCursorToThatTime) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* time_axis = panels(window).plots->boxes().front()->axis(QCPAxis::atBottom);
  const int x = int(time_axis->coordToPixel(10.6));
  const int y = panels(window).plots->boxes().front()->rect().center().y();
  QTest::mouseClick(panels(window).plots, Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(window.cursor_row(), 1U) << "the last row at or before 10.6 s";
  EXPECT_DOUBLE_EQ(panels(window).plots->cursor_time(), 10.5);
}

// A flight of more rows than the plots have pixels: the graphs hold only what the
// pixels show, yet a one-row spike and a gap still show, and zoomed in every row does.
TEST_F(ReviewWindowTest, ALongFlightsPlotsKeepSpikesAndGapsAndShowEveryRowZoomedIn) {
  constexpr std::size_t ROW_COUNT = 20000;
  constexpr std::size_t SPIKE = 12345;
  constexpr std::size_t GAP_FROM = 15000, GAP_END = 15100;
  std::string text = make_csv_header();
  std::vector<double> speeds;
  for (std::size_t r = 0; r < ROW_COUNT; ++r) {
    const double speed = r == SPIKE ? 300.0 : 5.0 + double(r % 7);
    speeds.push_back(speed);
    const bool gap = r >= GAP_FROM && r < GAP_END;
    text += test::csv_row({{col::SIM_TIME, cell(double(r) * 0.01)},
                           {col::SPEED_MPS, gap ? std::string("nan") : cell(speed)}});
  }
  const std::string long_csv = dir.file("long flight.csv");
  test::write_bytes(long_csv, text);
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(long_csv)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  panels(window).plots->replot();
  const auto& times = window.recording()->csv.columns[col::SIM_TIME];
  const auto* speed = panels(window).plots->graph(0);
  const int width = panels(window).plots->boxes().front()->width();
  ASSERT_GT(width, 50);
  auto& points = *speed->data();
  EXPECT_LE(points.size(), 3 * width + 2) << "at most a few points a pixel column";
  bool spike = false, gap = false;
  for (const auto& p : points) {
    spike = spike || (p.key == times[SPIKE] && p.value == 300.0);
    gap = gap || (std::isnan(p.value) && p.key >= times[GAP_FROM] && p.key < times[GAP_END]);
  }
  EXPECT_TRUE(spike);
  EXPECT_TRUE(gap);

  // A second of the flight holds fewer rows than pixels: each is drawn, with the rows
  // just outside, so the line reaches the box's edges.
  panels(window).plots->set_time_range(QCPRange(100.0, 101.0));
  panels(window).plots->replot();
  std::vector<double> keys, values;
  for (const auto& p : *speed->data()) {
    keys.push_back(p.key);
    values.push_back(p.value);
  }
  std::vector<double> want_keys, want_values;
  for (std::size_t r = 9999; r <= 10101; ++r) {
    want_keys.push_back(times[r]);
    want_values.push_back(speeds[r]);
  }
  EXPECT_EQ(keys, want_keys);
  EXPECT_EQ(values, want_values);
}

TEST_F(ReviewWindowTest, SortingKeepsTheChosenFlight) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_flight(1);
  panels(window).table->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(panels(window).table->item(0, 0)->text(), "2");
  EXPECT_EQ(panels(window).table->chosen_flight(), 1);
  EXPECT_EQ(window.chosen_flight(), 1);
  // Sorting "rows" goes by the number: 3 rows in both, then by the next sort.
  panels(window).table->sortByColumn(2, Qt::AscendingOrder);  // start s: 0.000 before 10.000
  EXPECT_EQ(panels(window).table->item(0, 2)->text(), "0.000");
  EXPECT_EQ(panels(window).table->item(1, 2)->text(), "10.000");
}

TEST_F(ReviewWindowTest, AFileThatIsNotARecordingIsToldAndTheWindowKeepsItsFlight) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_flight(1);
  const auto before = shown(*panels(window).cursor_values);
  test::write_bytes(dir.path() / "other.csv", "a,b,c\n1,2,3\n");
  struct Case {
    std::string file;
    std::string says;  // as --summary prints it after "skyvane-review: "
  } cases[] = {
      {dir.file("other.csv"),
       dir.file("other.csv") + ":1: not a Skyvane CSV: header column 1 is \"a\""},
      {dir.file("missing.csv"), dir.file("missing.csv") + ": cannot open"},
  };
  for (const Case& c : cases) {
    bool opened = true;
    const auto box =
        test::answer_box([&] { opened = window.open_file(QString::fromStdString(c.file)); });
    EXPECT_FALSE(opened);
    ASSERT_TRUE(box.has_value()) << c.file;
    EXPECT_EQ(box->title, REVIEW_TITLE);
    EXPECT_TRUE(box->text.toStdString().starts_with(c.says)) << box->text.toStdString();
    EXPECT_EQ(window.recording()->path.toStdString(), csv);
    EXPECT_EQ(window.chosen_flight(), 1);
    EXPECT_EQ(shown(*panels(window).cursor_values), before);
  }
  // Still usable: the cursor moves and the next good file opens.
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_End);
  EXPECT_EQ(window.cursor_row(), ROWS.size() - 1);
  EXPECT_TRUE(window.open_file(QString::fromStdString(csv)));
}

// A recording started and stopped before any datagram came: the header alone.
TEST_F(ReviewWindowTest, ARecordingWithoutRowsOpensEmptyAndHasNoReport) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  panels(window).plots->setFocus();
  QTest::keyClick(panels(window).plots, Qt::Key_End);
  test::write_bytes(dir.path() / "empty.csv", make_csv_header());
  const auto no_box = test::answer_box(
      [&] { EXPECT_TRUE(window.open_file(QString::fromStdString(dir.file("empty.csv")))); });
  EXPECT_FALSE(no_box.has_value());
  EXPECT_EQ(panels(window).table->rowCount(), 0);
  EXPECT_EQ(window.chosen_flight(), -1);
  EXPECT_EQ(window.statusBar()->currentMessage(), "0 rows, 0 flights");
  EXPECT_EQ(panels(window).cursor_values->value_of("Simulation Time:"), "0.000 s");
  const DashboardPanel idle;
  EXPECT_EQ(shown(*panels(window).cursor_values), shown(idle))
      << "the live window's texts before any row";
  QTest::keyClick(panels(window).plots, Qt::Key_Right);  // nothing to step through
  const auto box = test::answer_box(
      [&] { EXPECT_FALSE(window.export_report(QString::fromStdString(dir.file("r.pdf")))); });
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(box->text.contains("no flight")) << box->text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.pdf"));
}

TEST_F(ReviewWindowTest, ExportsAPdfPagePerFlightAndAPngOfTheChosenFlight) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_flight(1);
  const auto pdf = dir.path() / "report.pdf";
  const auto png = dir.path() / "report.png";
  ASSERT_TRUE(window.export_report(QString::fromStdString(pdf.string())));
  ASSERT_TRUE(window.export_report(QString::fromStdString(png.string())));
  const std::string pdf_bytes = test::read_bytes(pdf);
  EXPECT_TRUE(pdf_bytes.starts_with("%PDF")) << pdf_bytes.substr(0, 16);
  const std::regex page("/Type /Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf_bytes.begin(), pdf_bytes.end(), page),
                          std::sregex_iterator()),
            2);
  // Drawn as text and lines, not as pictures of the plots: fonts with the map from
  // glyphs back to characters (selectable, searchable text), and no image at all.
  EXPECT_NE(pdf_bytes.find("/Font"), std::string::npos);
  EXPECT_NE(pdf_bytes.find("/ToUnicode"), std::string::npos);
  EXPECT_EQ(pdf_bytes.find("/Subtype /Image"), std::string::npos);
  // The dark PNG for a phone: dark around the plots.
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG"));
  EXPECT_GT(image.width(), 1000);
  EXPECT_LT(qGray(image.pixel(2, 2)), 40);

  // A folder that does not exist: told in a box, nothing written.
  const auto box = test::answer_box([&] {
    EXPECT_FALSE(window.export_report(QString::fromStdString(dir.file("no/such/report.pdf"))));
  });
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(box->text.contains("cannot be written")) << box->text.toStdString();
}

// The printed page as the PDF draws it, on an image: white paper with dark ink, and
// the session's date in words a reader can find.
TEST_F(ReviewWindowTest, TheReportPageIsLightAndTellsWhenItWasRecorded) {
  auto loaded = load_recording(QString::fromStdString(csv));
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Recording>>(loaded));
  const Recording& recording = *std::get<std::shared_ptr<const Recording>>(loaded);
  const QImage page = report_image(recording, 0, std::nullopt, paper_look(), QSize(1123, 794));
  int white = 0, dark = 0;
  for (int y = 0; y < page.height(); y += 4) {
    for (int x = 0; x < page.width(); x += 4) {
      const int g = qGray(page.pixel(x, y));
      white += g > 240;
      dark += g < 100;
    }
  }
  const int samples = ((page.height() + 3) / 4) * ((page.width() + 3) / 4);
  EXPECT_EQ(page.pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_GT(white, samples * 7 / 10) << "mostly white paper";
  EXPECT_GT(dark, samples / 200) << "with dark text and lines on it";

  const QString when =
      QDateTime::fromMSecsSinceEpoch(1700000000000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(recorded_at(recording), when);

  // Where poppler's pdftotext is installed, the words themselves come out of the PDF.
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not found: the PDF's text was not read back";
  const auto pdf = dir.path() / "report.pdf";
  ASSERT_EQ(write_report(recording, QString::fromStdString(pdf.string())), QString());
  QProcess run;
  run.start(pdftotext, {QString::fromStdString(pdf.string()), QStringLiteral("-")});
  ASSERT_TRUE(run.waitForFinished(30000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Recorded ") + when)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Flight 2 of 2"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Speed m/s"))) << "the plots' texts too";
}

TEST_F(ReviewWindowTest, RemembersRecentFilesAndTheGeometry) {
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
    window.setGeometry(40, 50, 1480, 777);
    window.close();
  }
  const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, SETTINGS_ORGANISATION,
                           SETTINGS_APPLICATION);
  EXPECT_EQ(settings.value("recent_files").toStringList(),
            QStringList{QString::fromStdString(csv)});
  ReviewWindow again;
  EXPECT_EQ(again.size(), QSize(1480, 777));
}

// No style sheet anywhere: the window's own widgets draw themselves in its colours, and
// Fusion draws the toolkit's widgets from the palettes they are given. Every part is
// dark, with light text.
TEST_F(ReviewWindowTest, EveryPartIsDarkWithLightTextAndNoWidgetHasAStyleSheet) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.styleSheet(), QString());
  for (QWidget* w : window.findChildren<QWidget*>()) {
    EXPECT_EQ(w->styleSheet(), QString())
        << w->metaObject()->className() << " " << w->objectName().toStdString();
  }

  // The menu and the drop-down's list are windows of their own, laid out once shown.
  QMenu* file_menu = window.menuBar()->actions().front()->menu();
  ASSERT_NE(file_menu, nullptr);
  file_menu->popup(window.mapToGlobal(QPoint(0, 0)));
  panels(window).playback->speed_box()->showPopup();
  struct Part {
    const char* name;
    QWidget* widget;
    bool has_text;
  };
  const Part parts[] = {
      {"menu bar", window.menuBar(), true},
      {"File menu", file_menu, true},
      {"tool bar", window.findChild<QToolBar*>(QStringLiteral("gate_tools")), true},
      {"tab bar", panels(window).views->tabBar(), true},
      {"flight table", panels(window).table, true},
      {"flight table's header", panels(window).table->horizontalHeader(), true},
      {"flight table's scroll bar", panels(window).table->horizontalScrollBar(), false},
      {"lap table", window.findChild<QWidget*>(QStringLiteral("lap_table")), true},
      {"plots", panels(window).plots, true},
      {"track map", panels(window).map, true},
      {"values at the cursor", panels(window).cursor_values, true},
      {"playback", panels(window).playback, true},
      {"speed box", panels(window).playback->speed_box(), true},
      {"speed box's list", panels(window).playback->speed_box()->view(), true},
      {"status bar", window.statusBar(), true},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    if (part.widget == nullptr) {
      ADD_FAILURE() << "not found";
      continue;
    }
    const auto colours = test::most_drawn_colours(part.widget);
    EXPECT_LT(QColor(colours.background).value(), 0x50) << colours.background.toStdString();
    if (part.has_text) {
      EXPECT_GT(QColor(colours.text).value(), 0x90) << colours.text.toStdString();
    }
  }
  file_menu->close();
  panels(window).playback->speed_box()->hidePopup();

  // The flight table: figures in green on the card colour, the chosen flight's row in
  // the accent colour with text in the background colour, grid lines in the border
  // colour at the bottom and right of each cell.
  ASSERT_EQ(panels(window).table->chosen_flight(), 0);
  const QImage table = panels(window).table->viewport()->grab().toImage();
  auto cell = [&](int row, int column) {
    return panels(window).table->visualRect(panels(window).table->model()->index(row, column));
  };
  // Whether the row shows text of that colour on that background: a pixel at least
  // half-way from the background to the colour and close to the line between them.
  // Antialiased glyphs may never reach the full colour (Windows' font rendering leaves
  // thin strokes across two pixels), but text of another colour leaves that line.
  auto drawn_in_row = [&table](const QRect& row, const QString& colour, const QString& on) {
    const QColor want(colour);
    const QColor back(on);
    const double dr = want.red() - back.red();
    const double dg = want.green() - back.green();
    const double db = want.blue() - back.blue();
    const double length2 = dr * dr + dg * dg + db * db;
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = 0; x < table.width(); ++x) {
        const QColor c = table.pixelColor(x, y);
        const double cr = c.red() - back.red();
        const double cg = c.green() - back.green();
        const double cb = c.blue() - back.blue();
        const double a = (cr * dr + cg * dg + cb * db) / length2;
        const double er = cr - a * dr;
        const double eg = cg - a * dg;
        const double eb = cb - a * db;
        if (a >= 0.5 && er * er + eg * eg + eb * eb <= 12.0 * 12.0) return true;
      }
    }
    return false;
  };
  // Column 4, "duration s": the current cell, in column 0, has the style's focus frame.
  const QRect chosen = cell(0, 4);
  const QRect other = cell(1, 4);
  ASSERT_LT(other.bottom() + 4, table.height()) << "room below the rows";
  EXPECT_EQ(table.pixelColor(chosen.left() + 1, chosen.center().y()).name(), COLOR_ACCENT);
  EXPECT_EQ(table.pixelColor(chosen.left() + 1, chosen.top() + 1).name(), COLOR_ACCENT)
      << "not shaded";
  EXPECT_TRUE(drawn_in_row(chosen, COLOR_BG, COLOR_ACCENT));
  EXPECT_EQ(table.pixelColor(other.left() + 1, other.center().y()).name(), COLOR_CARD);
  EXPECT_TRUE(drawn_in_row(other, COLOR_GREEN, COLOR_CARD));
  EXPECT_EQ(table.pixelColor(other.center().x(), other.bottom()).name(), COLOR_BORDER);
  EXPECT_EQ(table.pixelColor(other.right(), other.top() + 2).name(), COLOR_BORDER);
  EXPECT_EQ(table.pixelColor(1, other.bottom() + 4).name(), COLOR_CARD);

  // The play button: green on the card colour, the border colour while held down.
  FlatButton* play = panels(window).playback->play_button();
  const auto button = test::drawn_colours(play);
  EXPECT_EQ(button.background, COLOR_CARD);
  EXPECT_EQ(button.text, COLOR_GREEN);
  play->setDown(true);
  EXPECT_EQ(test::drawn_colours(play).background, COLOR_BORDER);
  play->setDown(false);
}

// Light is what Fusion's own palette draws a bar in (#efefef and shades of it). By
// lightness, not by value: the accent of a chosen row is bright but dark enough for
// the background colour as its text.
bool light(QRgb pixel) { return QColor(pixel).lightness() > 0xB0; }

// The rows of a capture of which more than half the pixels are light: a bar drawn in
// colours that did not come from the window's palette.
std::vector<int> light_rows(const QImage& image) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += light(image.pixel(x, y)) ? 1 : 0;
    if (2 * count > image.width()) rows.push_back(y);
  }
  return rows;
}

std::string first_rows(const std::vector<int>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size() && i < 8; ++i) out += std::to_string(rows[i]) + " ";
  return out;
}

// What a pilot sees, captured whole: the bars along the edges, the tabs, the tables'
// headers out to their empty ends, the open drop-down's list and the boxes and dialogs
// the window opens are dark. Under a desktop whose palette is light (a light theme sets
// the application's palette and one per kind of widget), so nothing is dark by default.
TEST_F(ReviewWindowTest, NoLightBarInTheWindowItsDropDownListOrItsDialogs) {
  const QPalette desktop = QApplication::palette();
  const QPalette light_desktop(QColor(0xef, 0xef, 0xef));
  const char* themed[] = {"QToolBar",  "QTabBar", "QHeaderView",    "QAbstractItemView",
                          "QComboBox", "QMenu",   "QMenuBar",       "QMessageBox",
                          "QDialog",   "QLabel",  "QAbstractButton"};
  QApplication::setPalette(light_desktop);
  for (const char* kind : themed) QApplication::setPalette(light_desktop, kind);
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{desktop};

  ReviewWindow window;
  window.resize(1500, 900);
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The flight table as wide as its columns and more, so its header has an empty end.
  panels(window).table->setMinimumWidth(panels(window).table->horizontalHeader()->length() + 200);
  for (int tab = 0; tab < panels(window).views->count(); ++tab) {
    SCOPED_TRACE(panels(window).views->tabText(tab).toStdString());
    panels(window).views->setCurrentIndex(tab);
    const QImage shot = window.grab().toImage();
    const auto rows = light_rows(shot);
    EXPECT_TRUE(rows.empty()) << rows.size() << " light rows, from " << first_rows(rows);
  }
  QHeaderView* header = panels(window).table->horizontalHeader();
  ASSERT_GT(header->width(), header->length() + 20) << "the header has an empty end";
  const QImage captions = header->grab().toImage();
  EXPECT_FALSE(light(captions.pixel(header->length() + 10, captions.height() / 2)))
      << "the header's empty end";
  EXPECT_TRUE(light_rows(captions).empty());

  // The open list: its own window, drawn in the drop-down's colours, with light text.
  QComboBox* speeds = panels(window).playback->speed_box();
  speeds->showPopup();
  QWidget* list = speeds->view()->window();
  ASSERT_NE(list, &window);
  ASSERT_TRUE(list->isVisible());
  const auto drawn = test::most_drawn_colours(list);
  EXPECT_LT(QColor(drawn.background).value(), 0x50) << drawn.background.toStdString();
  EXPECT_GT(QColor(drawn.text).value(), 0x90) << drawn.text.toStdString();
  EXPECT_TRUE(light_rows(list->grab().toImage()).empty());
  speeds->hidePopup();

  // A box and a dialog the window opens are windows of their own as well.
  const bool boxed = test::answer_dialog<QMessageBox>(
      [&] { window.save_gates(); },
      [](QMessageBox* box) {
        const QImage shot = box->grab().toImage();
        const auto rows = light_rows(shot);
        EXPECT_TRUE(rows.empty()) << "message box: " << rows.size() << " light rows";
        box->done(QMessageBox::Ok);
      });
  EXPECT_TRUE(boxed);
  QAction* export_action = nullptr;
  for (QAction* a : window.menuBar()->actions().front()->menu()->actions()) {
    if (a->text().contains(QStringLiteral("Export"))) export_action = a;
  }
  ASSERT_NE(export_action, nullptr);
  const bool dialog = test::answer_dialog<QFileDialog>(
      [&] { export_action->trigger(); },
      [](QFileDialog* d) {
        const auto colours = test::most_drawn_colours(d);
        EXPECT_LT(QColor(colours.background).value(), 0x50) << colours.background.toStdString();
        const auto rows = light_rows(d->grab().toImage());
        EXPECT_TRUE(rows.empty()) << "file dialog: " << rows.size() << " light rows, from "
                                  << first_rows(rows);
        d->reject();
      });
  EXPECT_TRUE(dialog);
  QAction* channels_action = nullptr;
  for (QAction* a : window.menuBar()->findChildren<QAction*>()) {
    if (a->text().contains(QStringLiteral("Channels"))) channels_action = a;
  }
  ASSERT_NE(channels_action, nullptr);
  const bool channels = test::answer_dialog<ChannelDialog>(
      [&] { channels_action->trigger(); },
      [](ChannelDialog* d) {
        const auto colours = test::most_drawn_colours(d);
        EXPECT_LT(QColor(colours.background).value(), 0x50) << colours.background.toStdString();
        const auto rows = light_rows(d->grab().toImage());
        EXPECT_TRUE(rows.empty()) << "channels: " << rows.size() << " light rows, from "
                                  << first_rows(rows);
        d->reject();
      });
  EXPECT_TRUE(channels);
}

// The course recording: ten rows, one at each corner of the square, from 0 to 76 s.
class FollowTest : public ReviewWindowTest {
 protected:
  ReviewWindow window;

  void SetUp() override {
    test::write_bytes(csv, test::course_csv_text());
    ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  }
};

TEST_F(FollowTest, PlayingFromAZoomedViewPagesOnAtTheSameZoom) {
  panels(window).plots->set_time_range(QCPRange(5, 25));
  window.set_cursor(1);  // 10 s
  QCPRange before = panels(window).plots->time_range();
  std::vector<double> pages;  // where each new page starts
  // The steps the timer would ask for; 4 s of the flight each, several within a row.
  for (int step = 0; step < 100 && window.cursor_offset() + 1 < 10; ++step) {
    emit panels(window).playback->advance(4.0);
    const double t = panels(window).plots->cursor_time();
    const QCPRange view = panels(window).plots->time_range();
    SCOPED_TRACE("cursor at " + std::to_string(t));
    EXPECT_TRUE(view.contains(t)) << view.lower << " to " << view.upper;
    EXPECT_DOUBLE_EQ(view.size(), 20.0);
    if (before.contains(t)) {
      EXPECT_EQ(view, before) << "a cursor in view leaves the view as it is";
    } else {
      pages.push_back(view.lower);
    }
    before = view;
  }
  EXPECT_EQ(window.cursor_offset(), 9U);
  // Each page starts at the cursor that ran past the last one; no page runs past the
  // flight's end (76 s).
  EXPECT_EQ(pages, (std::vector<double>{30, 56}));

  // A cursor on the row just before a chosen range (a lap's start lies between rows)
  // leaves the range as chosen while playing keeps it on that row.
  window.set_cursor(4);  // 40 s
  panels(window).plots->set_time_range(QCPRange(44, 71));
  for (double step : {1.0, 7.0}) {  // still at 40 s, then at 48 s
    emit panels(window).playback->advance(step);
    EXPECT_EQ(panels(window).plots->time_range().lower, 44.0);
    EXPECT_EQ(panels(window).plots->time_range().upper, 71.0);
  }
  EXPECT_EQ(panels(window).plots->cursor_time(), 48.0);
}

TEST_F(FollowTest, ACursorMovedByHandOutOfAZoomedViewComesToItsMiddle) {
  struct Case {
    const char* name;
    std::size_t row;
    double lower;  // of the view afterwards, 20 s wide as before
  } cases[] = {
      {"in view: the view stays", 2, 5},
      {"after the view: in its middle", 5, 38},
      {"the last row: the view ends with the flight", 9, 56},
      {"the first row: the view starts with the flight", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_cursor(1);
    panels(window).plots->set_time_range(QCPRange(5, 25));
    window.set_cursor(c.row);
    EXPECT_EQ(panels(window).plots->time_range().lower, c.lower);
    EXPECT_EQ(panels(window).plots->time_range().upper, c.lower + 20);
  }
  // Home with the cursor already on the first row, the view panned away: it comes back.
  window.set_cursor(0);
  panels(window).plots->set_time_range(QCPRange(40, 60));
  QTest::keyClick(panels(window).plots, Qt::Key_Home);
  EXPECT_EQ(panels(window).plots->time_range().lower, 0.0);
  EXPECT_EQ(panels(window).plots->time_range().upper, 20.0);
}

TEST_F(ReviewWindowTest, PlaybackMovesCursorMapAndDashboardOnAndStopsAtTheEnd) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(QString::fromStdString(csv)));
  window.choose_flight(1);
  panels(window).playback->speed_box()->setCurrentText("0.25x");
  EXPECT_EQ(panels(window).playback->speed(), 0.25);
  panels(window).playback->play_button()->click();
  EXPECT_TRUE(panels(window).playback->playing());
  EXPECT_EQ(panels(window).playback->play_button()->text(), "Pause");
  // 0.04 s of the flight at a quarter speed: about 0.16 s, then it stops by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panels(window).playback->playing(); }, 5000));
  EXPECT_EQ(window.cursor_row(), ROWS.size() - 1);
  TelemetryApp live;
  live.dashboard->update_dashboard_values(expected_update(ROWS.size() - 1));
  EXPECT_EQ(shown(*panels(window).cursor_values), shown(*live.dashboard));
  EXPECT_EQ(panels(window).playback->play_button()->text(), "Play");
}

}  // namespace
}  // namespace skyvane::review
