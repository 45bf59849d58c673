// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QtMath>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <variant>
#include <vector>

#include "app/telemetry_app.h"
#include "telemetry/packet.h"
#include "tests/support/modal.h"
#include "tests/support/named_widget.h"
#include "tests/support/udp_sender.h"
#include "tests/support/widget_look.h"
#include "ui/dashboard_panel.h"
#include "ui/live_label.h"
#include "ui/palette.h"
#include "ui/stick_bar.h"

namespace skyvane {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The first family of `families` that fontconfig lists.
QString first_installed(const QStringList& families) {
  for (const QString& family : families) {
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
      return family;
    }
  }
  return {};
}

struct RowField {
  QLabel* DashboardPanel::*label;
  const char* caption;
  QString idle;
};

const RowField ROWS[] = {
    {&DashboardPanel::lbl_time, "Simulation Time:", "0.000 s"},
    {&DashboardPanel::lbl_speed_mps, "Speed Magnitude (m/s):", "0.00 m/s"},
    {&DashboardPanel::lbl_speed_kmh, "Speed Magnitude (km/h):", "0.00 km/h"},
    {&DashboardPanel::lbl_distance, "Distance to Start:", "0.00 m"},
    {&DashboardPanel::lbl_pos_x, "Position X:", "0.00 m"},
    {&DashboardPanel::lbl_pos_y, "Position Y (Alt):", "0.00 m"},
    {&DashboardPanel::lbl_pos_z, "Position Z:", "0.00 m"},
    {&DashboardPanel::lbl_start_pos, "Start Point:", "(X, Y, Z)"},
    {&DashboardPanel::lbl_quat, "Quaternion (X,Y,Z,W):", "(0.00, 0.00, 0.00, 1.00)"},
    {&DashboardPanel::lbl_gyro_roll, "Gyro Roll Rate:", QStringLiteral("0.00 \u00b0/s")},
    {&DashboardPanel::lbl_gyro_pitch, "Gyro Pitch Rate:", QStringLiteral("0.00 \u00b0/s")},
    {&DashboardPanel::lbl_gyro_yaw, "Gyro Yaw Rate:", QStringLiteral("0.00 \u00b0/s")},
    {&DashboardPanel::lbl_voltage, "Battery Voltage:", "0.00 V"},
    {&DashboardPanel::lbl_charge, "Battery Charge %:", "0.0%"},
    {&DashboardPanel::lbl_motor12, "M1 / M2 RPM:", "0 / 0"},
    {&DashboardPanel::lbl_motor34, "M3 / M4 RPM:", "0 / 0"},
};

struct StickField {
  StickBar* DashboardPanel::*bar;
  QLabel* DashboardPanel::*percent;
  const char* name;
};

// In the order of the sample's input: throttle, yaw, pitch, roll.
const StickField STICKS[] = {
    {&DashboardPanel::prog_throttle, &DashboardPanel::lbl_val_throttle, "Throttle:"},
    {&DashboardPanel::prog_yaw, &DashboardPanel::lbl_val_yaw, "Yaw:"},
    {&DashboardPanel::prog_pitch, &DashboardPanel::lbl_val_pitch, "Pitch:"},
    {&DashboardPanel::prog_roll, &DashboardPanel::lbl_val_roll, "Roll:"},
};

// The update the receive thread would hand over for `sample`: the sample goes through
// the datagram's bytes, so every field is a float32 widened, as in a real session.
TelemetryUpdate update_via_bytes(const TelemetrySample& sample, Vec3 start_pos = {},
                                 double distance = 0, double speed_mps = 0, double speed_kmh = 0) {
  const auto bytes = encode_packet(sample);
  const auto parsed = parse_packet(bytes);
  TelemetryUpdate update;
  update.telemetry = std::get<TelemetrySample>(parsed);
  update.start_pos = start_pos;
  update.distance = distance;
  update.speed_mps = speed_mps;
  update.speed_kmh = speed_kmh;
  return update;
}

// Collects the toolkit's warnings while it lives.
class WarningRecorder {
 public:
  WarningRecorder() {
    messages().clear();
    previous_ =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type != QtDebugMsg && type != QtInfoMsg) {
            messages().push_back(text);
          }
        });
  }
  ~WarningRecorder() { qInstallMessageHandler(previous_); }
  static std::vector<QString>& messages() {
    static std::vector<QString> seen;
    return seen;
  }

 private:
  QtMessageHandler previous_ = nullptr;
};

// What a screen reader says a widget is: the text of the label it is labelled by.
std::string labelled_by(QWidget* widget) {
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(widget);
  for (const auto& [other, relation] : self->relations(QAccessible::Label)) {
    if (other->role() == QAccessible::StaticText) {
      return other->text(QAccessible::Name).toStdString();
    }
  }
  return {};
}

using test::fg;
class DashboardTest : public ::testing::Test {
 protected:
  TelemetryApp app;

  void SetUp() override {
    app.show();
    QCoreApplication::processEvents();
  }

  // The 16 value labels, then the 4 percent labels.
  std::vector<QLabel*> text_fields() {
    std::vector<QLabel*> fields;
    for (const auto& row : ROWS) {
      fields.push_back(app.dashboard->*row.label);
    }
    for (const auto& stick : STICKS) {
      fields.push_back(app.dashboard->*stick.percent);
    }
    return fields;
  }

  void expect_idle() {
    for (const auto& row : ROWS) {
      EXPECT_EQ((app.dashboard->*row.label)->text(), row.idle) << row.caption;
    }
    for (const auto& stick : STICKS) {
      EXPECT_EQ((app.dashboard->*stick.bar)->stick_value(), 0.0) << stick.name;
      EXPECT_FALSE(std::signbit((app.dashboard->*stick.bar)->stick_value())) << stick.name;
      EXPECT_EQ((app.dashboard->*stick.bar)->value(), 0) << stick.name;
      EXPECT_EQ((app.dashboard->*stick.percent)->text(), "0.0%") << stick.name;
    }
  }

  std::map<QLabel*, QString> all_label_texts() {
    std::map<QLabel*, QString> texts;
    for (auto* label : app.findChildren<QLabel*>()) {
      texts[label] = label->text();
    }
    return texts;
  }

  // The bar as drawn: whether the pixel at `fraction` of its length is the bar colour.
  bool filled_at(StickBar* bar, double fraction) {
    const QImage image = bar->grab().toImage();
    const QColor pixel = image.pixelColor(int(image.width() * fraction), image.height() / 2);
    return pixel.name() == COLOR_ACCENT;
  }
};

TEST_F(DashboardTest, BuiltIdleWithCaptionsAndAccessibleNames) {
  expect_idle();
  for (const auto& row : ROWS) {
    QLabel* value = app.dashboard->*row.label;
    // The caption sits in the same row, left of the value.
    const auto row_labels = value->parentWidget()->findChildren<QLabel*>();
    ASSERT_EQ(row_labels.size(), 2) << row.caption;
    QLabel* caption = row_labels[0] == value ? row_labels[1] : row_labels[0];
    EXPECT_EQ(caption->text(), row.caption);
    EXPECT_LT(caption->geometry().right(), value->geometry().left()) << row.caption;
    EXPECT_EQ(fg(caption), COLOR_TEXT_MUTED);
    EXPECT_EQ(fg(value), COLOR_GREEN);
    EXPECT_EQ(value->font().pointSize(), 10);
    EXPECT_TRUE(value->font().bold());
    // "Consolas" where installed, else the next of the list that is.
    EXPECT_EQ(QFontInfo(value->font()).family(), first_installed(MONO_FAMILIES));
    EXPECT_TRUE(value->alignment() & Qt::AlignRight);
  }
  for (const auto& stick : STICKS) {
    EXPECT_EQ((app.dashboard->*stick.bar)->accessibleName(), stick.name);
    EXPECT_EQ((app.dashboard->*stick.bar)->maximum(), 100);
    EXPECT_EQ((app.dashboard->*stick.bar)->orientation(), Qt::Horizontal);
    // The stick name, padded to nine characters, beside its bar.
    const QString padded = QString::fromLatin1(stick.name).leftJustified(9);
    QLabel* name = nullptr;
    for (auto* label : (app.dashboard->*stick.bar)->parentWidget()->findChildren<QLabel*>()) {
      if (label->text() == padded) {
        name = label;
      }
    }
    ASSERT_NE(name, nullptr) << stick.name;
    EXPECT_EQ(fg(name), COLOR_TEXT_PRIMARY);
    // The name is shown whole.
    EXPECT_GE(name->contentsRect().width(),
              QFontMetrics(name->font()).horizontalAdvance(QString::fromLatin1(stick.name)))
        << stick.name;
  }
  auto* box = app.findChild<QGroupBox*>("dashboard_frame");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), " Live Telemetry Dashboard ");
}

TEST_F(DashboardTest, SectionsAndBarsSitInTheirCells) {
  auto at = [&](const char* name) {
    auto* frame = app.findChild<QFrame*>(name);
    EXPECT_NE(frame, nullptr) << name;
    return frame != nullptr ? frame->geometry() : QRect();
  };
  const QRect time_speed = at("time_speed_frame"), kin = at("kin_frame"), att = at("att_frame"),
              batt = at("batt_motor_frame"), fc = at("fc_input_frame");
  EXPECT_EQ(kin.top(), time_speed.top());
  EXPECT_GT(kin.left(), time_speed.right());
  EXPECT_EQ(att.left(), time_speed.left());
  EXPECT_GT(att.top(), time_speed.bottom());
  EXPECT_EQ(batt.left(), kin.left());
  EXPECT_EQ(batt.top(), att.top());
  EXPECT_GT(fc.top(), att.bottom());
  EXPECT_EQ(fc.left(), att.left());
  EXPECT_EQ(fc.right(), batt.right());

  auto pos = [&](StickBar* bar) { return bar->mapTo(&app, QPoint(0, 0)); };
  EXPECT_EQ(pos(app.dashboard->prog_pitch).y(), pos(app.dashboard->prog_throttle).y());
  EXPECT_GT(pos(app.dashboard->prog_pitch).x(), pos(app.dashboard->prog_throttle).x());
  EXPECT_EQ(pos(app.dashboard->prog_yaw).x(), pos(app.dashboard->prog_throttle).x());
  EXPECT_GT(pos(app.dashboard->prog_yaw).y(), pos(app.dashboard->prog_throttle).y());
  EXPECT_EQ(pos(app.dashboard->prog_roll).x(), pos(app.dashboard->prog_pitch).x());
  EXPECT_EQ(pos(app.dashboard->prog_roll).y(), pos(app.dashboard->prog_yaw).y());
  EXPECT_EQ(app.dashboard->prog_throttle->height(), 15);
}

// The sections sit 8 pixels inside the dashboard's border, 8 pixels below its
// caption's line, and 8 + 8 pixels apart.
TEST_F(DashboardTest, SectionsSitEightPixelsInsideTheBorder) {
  CardBox* box = app.dashboard;
  const int inside_left = 1;  // the border is one pixel
  const int inside_right = box->width() - 2;
  const int inside_bottom = box->height() - 2;
  const int below_caption = QFontMetrics(box->font()).height();
  constexpr int NONE = -1;
  struct Edges {
    const char* section;
    int left, top, right, bottom;  // NONE: an edge that faces another section
  };
  const Edges edges[] = {
      {"time_speed_frame", inside_left + 8, below_caption + 8, NONE, NONE},
      {"kin_frame", NONE, below_caption + 8, inside_right - 8, NONE},
      {"att_frame", inside_left + 8, NONE, NONE, NONE},
      {"batt_motor_frame", NONE, NONE, inside_right - 8, NONE},
      {"fc_input_frame", inside_left + 8, NONE, inside_right - 8, inside_bottom - 8},
  };
  std::map<std::string, QRect> at;
  for (const auto& e : edges) {
    SCOPED_TRACE(e.section);
    auto* frame = test::named<QWidget>(*box, e.section);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->parentWidget(), box);
    const QRect r = frame->geometry();
    at[e.section] = r;
    for (const auto& [want, got] :
         {std::pair{e.left, r.left()}, std::pair{e.top, r.top()}, std::pair{e.right, r.right()},
          std::pair{e.bottom, r.bottom()}}) {
      if (want != NONE) {
        EXPECT_EQ(got, want);
      }
    }
  }
  EXPECT_EQ(at["kin_frame"].left() - at["time_speed_frame"].right() - 1, 16);
  EXPECT_EQ(at["att_frame"].top() - at["time_speed_frame"].bottom() - 1, 16);
  EXPECT_EQ(at["fc_input_frame"].top() - at["att_frame"].bottom() - 1, 16);
}

TEST_F(DashboardTest, OneUpdateShowsEveryValueInItsText) {
  TelemetrySample s;
  s.time = 12.3456;
  s.position = {-12.34, 5.0, 1234.56};
  s.attitude = {0, -0.7071, 0, 0.7071};
  s.velocity = {3, 4, 0};
  s.gyro = {-0.001, 100.5, -250.25};
  s.input = {0.5, -0.0004, -1.0, 1.5};
  s.battery_voltage = 16.8;
  s.charge_percent = 0.87;
  s.n_motors = 8;
  s.motor_rpm = {2.5, 0.5, 100000, 3.5};
  const TelemetryUpdate first = update_via_bytes(s);
  // As the receive thread would: the first datagram's position is the start point.
  const TelemetryUpdate update = update_via_bytes(s, first.telemetry.position, 1234.567, 25, 90);

  const auto objects_before = app.findChildren<QObject*>();
  const auto texts_before = all_label_texts();
  WarningRecorder warnings;
  app.dashboard->update_dashboard_values(update);

  const std::map<QLabel*, QString> want = {
      {app.dashboard->lbl_time, "  12.346 s"},
      {app.dashboard->lbl_speed_mps, "   25.00 m/s"},
      {app.dashboard->lbl_speed_kmh, "   90.00 km/h"},
      {app.dashboard->lbl_distance, " 1234.57 m"},
      {app.dashboard->lbl_pos_x, "  -12.34 m"},
      {app.dashboard->lbl_pos_y, "    5.00 m"},
      {app.dashboard->lbl_pos_z, " 1234.56 m"},
      {app.dashboard->lbl_start_pos, "(-12.3,   5.0, 1234.6) m"},
      {app.dashboard->lbl_quat, "(0.000, -0.707, 0.000, 0.707)"},
      {app.dashboard->lbl_gyro_roll, QStringLiteral("   -0.00 \u00b0/s")},
      {app.dashboard->lbl_gyro_pitch, QStringLiteral("  100.50 \u00b0/s")},
      {app.dashboard->lbl_gyro_yaw, QStringLiteral(" -250.25 \u00b0/s")},
      {app.dashboard->lbl_voltage, "16.80 V"},
      {app.dashboard->lbl_charge, "87.0%"},
      {app.dashboard->lbl_motor12, "M1:     2 | M2:     0"},
      {app.dashboard->lbl_motor34, "M3: 100000 | M4:     4"},
      {app.dashboard->lbl_val_throttle, " 50.0%"},
      {app.dashboard->lbl_val_yaw, " -0.0%"},
      {app.dashboard->lbl_val_pitch, "-100.0%"},
      {app.dashboard->lbl_val_roll, "150.0%"},
  };
  for (const auto& [label, text] : want) {
    EXPECT_EQ(label->text(), text) << labelled_by(label);
  }
  // The bars hold the stick values exactly as computed, in double.
  EXPECT_EQ(app.dashboard->prog_throttle->stick_value(), 50.0);
  EXPECT_EQ(app.dashboard->prog_yaw->stick_value(), double(-0.0004F) * 100.0);
  EXPECT_LT(app.dashboard->prog_yaw->stick_value(), 0.0);
  EXPECT_EQ(app.dashboard->prog_pitch->stick_value(), -100.0);
  EXPECT_EQ(app.dashboard->prog_roll->stick_value(), 150.0);

  // Exactly the 20 texts changed; no widget was made or destroyed.
  const auto texts_after = all_label_texts();
  ASSERT_EQ(texts_after.size(), texts_before.size());
  std::set<QLabel*> changed;
  for (const auto& [label, text] : texts_after) {
    if (texts_before.at(label) != text) {
      changed.insert(label);
    }
  }
  const auto fields = text_fields();
  EXPECT_EQ(changed, std::set<QLabel*>(fields.begin(), fields.end()));
  EXPECT_EQ(app.findChildren<QObject*>(), objects_before);
  EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front().toStdString();

  // At the window's first size every value is shown whole; a caption gives way first.
  // (A percent label keeps its width; see PercentLabelsKeepTheirWidth.)
  QCoreApplication::processEvents();
  for (const auto& row : ROWS) {
    QLabel* label = app.dashboard->*row.label;
    EXPECT_GE(label->contentsRect().width(),
              QFontMetrics(label->font()).horizontalAdvance(label->text()))
        << labelled_by(label);
  }

  // The same update twice shows the same; the panel keeps it until told otherwise.
  app.dashboard->update_dashboard_values(update);
  QTest::qWait(2 * TICK_MS);
  EXPECT_EQ(all_label_texts(), texts_after);
}

TEST_F(DashboardTest, ZeroShowsTheLiveShapeNotTheIdleOne) {
  TelemetrySample s;
  s.attitude = {0, 0, 0, 1};
  app.dashboard->update_dashboard_values(update_via_bytes(s));
  EXPECT_EQ(app.dashboard->lbl_time->text(), "   0.000 s");
  EXPECT_EQ(app.dashboard->lbl_speed_mps->text(), "    0.00 m/s");
  EXPECT_EQ(app.dashboard->lbl_start_pos->text(), "(  0.0,   0.0,   0.0) m");
  EXPECT_EQ(app.dashboard->lbl_quat->text(), "(0.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(app.dashboard->lbl_charge->text(), " 0.0%");
  EXPECT_EQ(app.dashboard->lbl_motor12->text(), "M1:     0 | M2:     0");
  EXPECT_EQ(app.dashboard->lbl_val_roll->text(), "  0.0%");
  EXPECT_EQ(app.dashboard->lbl_voltage->text(), " 0.00 V");
}

TEST_F(DashboardTest, WideNumbersAreShownWhole) {
  TelemetrySample s;
  s.time = 123456.789;
  s.battery_voltage = 3.7;
  s.charge_percent = 1.0;
  app.dashboard->update_dashboard_values(update_via_bytes(s, {1e30, -1e30, 0}, DBL_MAX));
  EXPECT_EQ(app.dashboard->lbl_time->text(), "123456.789 s");
  EXPECT_EQ(app.dashboard->lbl_voltage->text(), " 3.70 V");
  EXPECT_EQ(app.dashboard->lbl_charge->text(), "100.0%");
  const QString distance = app.dashboard->lbl_distance->text();
  EXPECT_EQ(distance.size(), 309 + 3 + 2);
  EXPECT_TRUE(distance.startsWith("17976931348623157")) << distance.toStdString();
  EXPECT_TRUE(distance.endsWith(".00 m"));
  EXPECT_EQ(app.dashboard->lbl_start_pos->text(),
            "(1000000000000000019884624838656.0, -1000000000000000019884624838656.0,   0.0) m");
}

// A flight's updates: every value moves a little, every text keeps its width.
TelemetryUpdate flight_update(double k) {
  TelemetrySample s;
  s.time = 10.0 + k;
  s.position = {-12.34 + k, 5.0 + k, 234.56 + k};
  s.attitude = {0.01 * k, -0.7071, 0.02, 0.7071};
  s.gyro = {-1.5 * k, 100.5 + k, -250.25 + k};
  s.input = {0.2 + 0.1 * k, -0.3 - 0.1 * k, 0.4 + 0.01 * k, 0.5 - 0.01 * k};
  s.battery_voltage = 16.5 - 0.1 * k;
  s.charge_percent = 0.8 - 0.01 * k;
  s.n_motors = 4;
  s.motor_rpm = {20000 + 100 * k, 21000 - 100 * k, 22000 + 10 * k, 23000 - 10 * k};
  return update_via_bytes(s, {-12.3, 5, 1.5}, 12.5 + k, 25 + k, 90 + k);
}

// Counts the layout passes asked for anywhere in the application.
class LayoutRequests : public QObject {
 public:
  LayoutRequests() { QCoreApplication::instance()->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::LayoutRequest ? 1 : 0;
    return false;
  }
};

TEST_F(DashboardTest, ValuesThatKeepTheirWidthRepaintWithoutLayingOutTheWindow) {
  app.dashboard->update_dashboard_values(flight_update(1));
  {
    // The labels settle at their sizes; a busy machine may still be delivering the
    // window's first placement, so wait for a tick without any layout pass.
    LayoutRequests settling;
    for (int tries = 0; tries < 100; ++tries) {
      settling.count = 0;
      QTest::qWait(2 * TICK_MS);
      if (settling.count == 0) break;
    }
  }
  std::map<QLabel*, QRect> placed;
  for (QLabel* label : text_fields()) {
    placed[label] = label->geometry();
  }

  const auto before = all_label_texts();
  LayoutRequests layouts;
  for (double k : {2.0, 3.0, 4.0}) {
    app.dashboard->update_dashboard_values(flight_update(k));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(layouts.count, 0);
  for (QLabel* label : text_fields()) {
    const std::string what = labelled_by(label);
    // The start point stays where the flight began.
    if (label != app.dashboard->lbl_start_pos) {
      EXPECT_NE(label->text(), before.at(label)) << what;
    }
    EXPECT_EQ(label->geometry(), placed.at(label)) << what;
  }
  // What the window shows after repainting only what changed is what a full repaint
  // draws: no old digit left, no frame drawn over a value.
  const QImage shown = QGuiApplication::primaryScreen()
                           ->grabWindow(app.winId())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage full = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), full.size());
  for (QLabel* label : text_fields()) {
    const QRect area(label->mapTo(&app, QPoint(0, 0)), label->size());
    EXPECT_EQ(shown.copy(area), full.copy(area)) << labelled_by(label);
  }
  for (const auto& stick : STICKS) {
    StickBar* bar = app.dashboard->*stick.bar;
    const QRect area(bar->mapTo(&app, QPoint(0, 0)), bar->size());
    EXPECT_EQ(shown.copy(area), full.copy(area)) << stick.name;
  }
  EXPECT_EQ(shown, full);
}

TEST_F(DashboardTest, AValueThatChangesWidthIsLaidOutAgain) {
  app.dashboard->update_dashboard_values(flight_update(1));
  QTest::qWait(2 * TICK_MS);
  std::map<QLabel*, QRect> placed;
  for (QLabel* label : text_fields()) {
    placed[label] = label->geometry();
  }

  // Wider texts, then the narrow ones again.
  TelemetryUpdate wide = flight_update(1);
  wide.telemetry.time = 1234567.0;
  wide.telemetry.position = {-1234567.0, 7654321.0, -1e7};
  wide.distance = 98765432.0;
  app.dashboard->update_dashboard_values(wide);
  QTest::qWait(2 * TICK_MS);
  for (QLabel* label : {app.dashboard->lbl_time, app.dashboard->lbl_pos_x, app.dashboard->lbl_pos_y,
                        app.dashboard->lbl_pos_z, app.dashboard->lbl_distance}) {
    const std::string what = label->text().toStdString();
    EXPECT_GT(label->width(), placed.at(label).width()) << what;
    EXPECT_GE(label->contentsRect().width(),
              QFontMetrics(label->font()).horizontalAdvance(label->text()))
        << what;
    // The caption gives way, the value stays whole and right of it.
    const auto row_labels = label->parentWidget()->findChildren<QLabel*>();
    for (QLabel* other : row_labels) {
      if (other != label) {
        EXPECT_LT(other->geometry().right(), label->geometry().left()) << what;
      }
    }
  }

  app.dashboard->update_dashboard_values(flight_update(1));
  QTest::qWait(2 * TICK_MS);
  for (QLabel* label : text_fields()) {
    EXPECT_EQ(label->geometry(), placed.at(label)) << label->text().toStdString();
  }
}

TEST_F(DashboardTest, NotFiniteAndOutOfRangeValues) {
  volatile double inf = INF;
  const double negative_nan = inf - inf;
  struct Case {
    double stick;  // the sample's input, a fraction
    double bar;    // what the bar holds
    bool filled_low, filled_high;
    QString text;
  };
  const Case cases[] = {
      {0.5, 50.0, true, false, " 50.0%"},   {-1.0, -100.0, false, false, "-100.0%"},
      {1.5, 150.0, true, true, "150.0%"},   {NaN, NaN, false, false, "  nan%"},
      {-NaN, NaN, false, false, "  nan%"},  {INF, INF, true, true, "  inf%"},
      {-INF, -INF, false, false, " -inf%"}, {1.0, 100.0, true, true, "100.0%"},
  };
  std::map<QWidget*, int> widths;  // of the percent labels and the bars, as built
  for (const auto& stick : STICKS) {
    for (QWidget* w : {static_cast<QWidget*>(app.dashboard->*stick.percent),
                       static_cast<QWidget*>(app.dashboard->*stick.bar)}) {
      widths[w] = w->width();
    }
  }
  WarningRecorder warnings;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sticks at " << c.stick);
    TelemetrySample s;
    s.position = {NaN, INF, -INF};
    s.time = -NaN;
    s.input = {c.stick, c.stick, c.stick, c.stick};
    // The infinity reaches the panel through flight tracking's arithmetic: speed and
    // distance come out as the NaN with the sign bit set.
    app.dashboard->update_dashboard_values(
        update_via_bytes(s, {NaN, INF, -INF}, negative_nan, negative_nan));
    QCoreApplication::processEvents();  // lays out and draws the new texts
    EXPECT_EQ(app.dashboard->lbl_pos_x->text(), "     nan m");
    EXPECT_EQ(app.dashboard->lbl_pos_y->text(), "     inf m");
    EXPECT_EQ(app.dashboard->lbl_pos_z->text(), "    -inf m");
    EXPECT_EQ(app.dashboard->lbl_time->text(), "     nan s");
    EXPECT_EQ(app.dashboard->lbl_distance->text(), "     nan m");
    EXPECT_EQ(app.dashboard->lbl_speed_mps->text(), "     nan m/s");
    EXPECT_EQ(app.dashboard->lbl_start_pos->text(), "(  nan,   inf,  -inf) m");
    for (const auto& stick : STICKS) {
      StickBar* bar = app.dashboard->*stick.bar;
      QLabel* percent = app.dashboard->*stick.percent;
      const std::string what = std::string(stick.name) + " at " + std::to_string(c.stick);
      if (std::isnan(c.bar)) {
        EXPECT_TRUE(std::isnan(bar->stick_value())) << what;
      } else {
        EXPECT_EQ(bar->stick_value(), c.bar) << what;
      }
      EXPECT_EQ(percent->text(), c.text) << what;
      EXPECT_EQ(bar->text(), c.text.trimmed()) << what;
      EXPECT_EQ(filled_at(bar, 0.25), c.filled_low) << what;
      EXPECT_EQ(filled_at(bar, 0.75), c.filled_high) << what;
      // Whatever it shows, the percent label keeps its width, and so does the bar.
      EXPECT_EQ(percent->width(), widths.at(percent)) << what;
      EXPECT_EQ(bar->width(), widths.at(bar)) << what;
    }
  }
  EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front().toStdString();
}

TEST_F(DashboardTest, ResetAfterAnUpdateReturnsToIdle) {
  TelemetrySample s = test::sample_at(7.5);
  s.input = {0.25, 0.5, 0.75, 1.0};
  s.motor_rpm = {1000, 2000, 3000, 4000};
  app.dashboard->update_dashboard_values(update_via_bytes(s, {1, 2, 3}, 4, 5, 18));
  ASSERT_EQ(app.dashboard->lbl_time->text(), "   7.500 s");
  const auto objects = app.findChildren<QObject*>();

  app.dashboard->reset_dashboard_values();
  expect_idle();
  const auto idle = all_label_texts();
  app.dashboard->reset_dashboard_values();  // a second reset changes nothing
  EXPECT_EQ(all_label_texts(), idle);
  expect_idle();
  EXPECT_EQ(app.findChildren<QObject*>(), objects);
}

TEST_F(DashboardTest, StoppingARealListenerReturnsThePanelToIdle) {
  app.port_var.set(QStringLiteral("0"));  // any free port
  ASSERT_FALSE(test::answer_box([&] { app.btn_listen->click(); }).has_value());
  ASSERT_TRUE(app.listener.is_listening.load());
  test::UdpSender sender(app.listener.bound_port());

  TelemetrySample s = test::sample_at(3.25);
  s.input = {0.5, 0, 0, 0};
  s.battery_voltage = 16.8;
  sender.send(s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.status_lbl->text() == "Connected"; }, 5000));
  EXPECT_EQ(app.dashboard->lbl_time->text(), "   3.250 s");
  EXPECT_EQ(app.dashboard->lbl_pos_z->text(), "    9.75 m");
  EXPECT_EQ(app.dashboard->lbl_start_pos->text(), "(  3.2,   6.5,   9.8) m");  // 3.25 ties to even
  EXPECT_EQ(app.dashboard->lbl_voltage->text(), "16.80 V");
  EXPECT_EQ(app.dashboard->lbl_val_throttle->text(), " 50.0%");
  EXPECT_EQ(app.dashboard->prog_throttle->stick_value(), 50.0);

  ASSERT_FALSE(test::answer_box([&] { app.btn_listen->click(); }).has_value());
  EXPECT_EQ(app.status_lbl->text(), "Disconnected");
  expect_idle();
  // Later ticks bring nothing of the ended session.
  QTest::qWait(3 * TICK_MS);
  expect_idle();
}

// A percent label keeps one width, six characters of its font, whatever it shows, so
// its bar never changes length; a longer text is drawn narrowed, never cut.
TEST_F(DashboardTest, PercentLabelsKeepTheirWidth) {
  auto* percent = static_cast<LiveLabel*>(app.dashboard->lbl_val_pitch);
  StickBar* bar = app.dashboard->prog_pitch;
  const int six = qCeil(QFontMetricsF(percent->font()).horizontalAdvance(QLatin1Char('0')) * 6);
  const int bar_width = bar->width();
  for (const char* text : {"", "0.0%", " 50.0%", "-100.0%", "  nan%", " -inf%", "1000.0%"}) {
    SCOPED_TRACE(text);
    percent->set_live_text(QString::fromLatin1(text));
    QCoreApplication::processEvents();
    EXPECT_EQ(percent->width(), six);
    EXPECT_EQ(bar->width(), bar_width);
  }
  // Both ends of a text wider than the label show: the sign and the "%".
  auto drawn = [&](const char* text) {
    percent->set_live_text(QString::fromLatin1(text));
    return percent->grab().toImage();
  };
  const QImage minus = drawn("-100.0%");
  EXPECT_NE(minus, drawn(" 100.0%")) << "the sign shows";
  EXPECT_NE(minus, drawn("-100.0 ")) << "the % shows";
}

// In a short window the dashboard's rows keep their height: the rows that do not fit
// are cut off at the edge of their section, inside its border, never squeezed. The
// window starts short, so no label has been laid out at a larger size before.
TEST_F(DashboardTest, RowsKeepTheirHeightInAShortWindow) {
  TelemetryApp short_app;
  short_app.resize(700, 450);
  short_app.show();
  QTest::qWait(10);
  int cut = 0;
  for (const auto& row : ROWS) {
    SCOPED_TRACE(row.caption);
    QLabel* value = short_app.dashboard->*row.label;
    EXPECT_EQ(value->height(), (app.dashboard->*row.label)->height()) << "as in a tall window";
    EXPECT_GE(value->height(), QFontMetrics(value->font()).height());
    // What shows of it lies inside its section's border and inner margin.
    QWidget* section = value->parentWidget()->parentWidget()->parentWidget();
    const QRect inside(section->mapTo(&short_app, QPoint(0, 0)), section->size());
    const QRect shown = test::visible_part(value);
    if (!shown.isEmpty()) {
      EXPECT_TRUE(inside.adjusted(1 + 10, 1 + 10, -1 - 10, -1 - 10).contains(shown))
          << section->objectName().toStdString();
    }
    cut += shown.height() < value->height() ? 1 : 0;
  }
  EXPECT_GT(cut, 0) << "at this size the last rows do not fit";
  for (const auto& stick : STICKS) {
    SCOPED_TRACE(stick.name);
    QLabel* percent = short_app.dashboard->*stick.percent;
    EXPECT_EQ((short_app.dashboard->*stick.bar)->height(), StickBar::THICKNESS);
    EXPECT_GE(percent->height(), QFontMetrics(percent->font()).height());
  }
}

// What a screen reader is told of the dashboard: Qt's accessibility interfaces, which
// its AT-SPI bridge hands on as they are.
TEST_F(DashboardTest, ScreenReadersGetSectionsValuesAndSticks) {
  auto accessible = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
  // Each section is named by its heading, not by the dashboard's caption.
  const std::pair<const char*, const char*> sections[] = {
      {"time_speed_frame", "SIMULATION & SPEED"},
      {"kin_frame", "KINEMATICS (METERS & M/S)"},
      {"att_frame", "ATTITUDE & GYRO RATES"},
      {"batt_motor_frame", "BATTERY & MOTORS"},
      {"fc_input_frame", "FLIGHT CONTROLLER STICK INPUTS (%)"},
  };
  for (const auto& [frame, heading] : sections) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(accessible(test::named<QWidget>(app, frame))->text(QAccessible::Name), heading);
  }

  TelemetrySample s = test::sample_at(2.0);
  s.input = {0.682F, -1.0, 1.5, 0.0};
  app.dashboard->update_dashboard_values(update_via_bytes(s, {}, 0, 32.64));
  // Each value is named by its text and labelled by its caption: "Speed Magnitude
  // (m/s):", then "   32.64 m/s".
  for (const auto& row : ROWS) {
    SCOPED_TRACE(row.caption);
    QLabel* value = app.dashboard->*row.label;
    EXPECT_EQ(labelled_by(value), row.caption);
    EXPECT_EQ(accessible(value)->text(QAccessible::Name), value->text());
  }
  EXPECT_EQ(accessible(app.dashboard->lbl_speed_mps)->text(QAccessible::Name), "   32.64 m/s");

  // A stick bar is a display with a value: the stick in percent as its label shows
  // it, beyond the drawn range too; it can be neither pressed nor stepped.
  const double want[] = {double(0.682F) * 100.0, -100.0, 150.0, 0.0};
  for (std::size_t i = 0; i < std::size(STICKS); ++i) {
    const auto& stick = STICKS[i];
    SCOPED_TRACE(stick.name);
    StickBar* bar = app.dashboard->*stick.bar;
    EXPECT_EQ(labelled_by(app.dashboard->*stick.percent),
              QString::fromLatin1(stick.name).leftJustified(9).toStdString());
    QAccessibleInterface* a = accessible(bar);
    EXPECT_EQ(a->role(), QAccessible::ProgressBar);
    EXPECT_EQ(a->text(QAccessible::Name), stick.name);
    EXPECT_EQ(a->text(QAccessible::Value), (app.dashboard->*stick.percent)->text().trimmed());
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_TRUE(a->actionInterface() == nullptr || a->actionInterface()->actionNames().isEmpty());
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), want[i]);
    EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100.0);
    value->setCurrentValue(42.0);
    EXPECT_EQ(bar->stick_value(), want[i]) << "nothing outside sets the stick";
  }
}

}  // namespace
}  // namespace skyvane
