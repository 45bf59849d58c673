// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard: five sections of values and stick bars.

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <array>

#include "recording/dashboard_texts.h"
#include "ui/dashboard_panel.h"
#include "ui/live_label.h"
#include "ui/pack_layout.h"
#include "ui/palette.h"
#include "ui/stick_bar.h"

namespace skyvane {
namespace {

// Where each section of DASHBOARD_SECTIONS sits in the grid, and the labels of its
// values in its order; the captions and idle texts are the shared table's.
struct SectionPlace {
  const char* object_name;
  int row;
  int column;
  std::array<QLabel * DashboardPanel::*, 4> fields;
};

constexpr std::array<SectionPlace, 4> PLACES{{
    {"time_speed_frame",
     0,
     0,
     {&DashboardPanel::lbl_time, &DashboardPanel::lbl_speed_mps, &DashboardPanel::lbl_speed_kmh,
      &DashboardPanel::lbl_distance}},
    {"kin_frame",
     0,
     1,
     {&DashboardPanel::lbl_pos_x, &DashboardPanel::lbl_pos_y, &DashboardPanel::lbl_pos_z,
      &DashboardPanel::lbl_start_pos}},
    {"att_frame",
     1,
     0,
     {&DashboardPanel::lbl_quat, &DashboardPanel::lbl_gyro_roll, &DashboardPanel::lbl_gyro_pitch,
      &DashboardPanel::lbl_gyro_yaw}},
    {"batt_motor_frame",
     1,
     1,
     {&DashboardPanel::lbl_voltage, &DashboardPanel::lbl_charge, &DashboardPanel::lbl_motor12,
      &DashboardPanel::lbl_motor34}},
}};

struct StickPlan {
  int column;
  int row;
  StickBar* DashboardPanel::*bar;
  QLabel* DashboardPanel::*percent;
};

// In the order the bars are built, updated and reset: that of DASHBOARD_STICKS.
constexpr std::array<StickPlan, 4> STICKS{{
    {0, 0, &DashboardPanel::prog_throttle, &DashboardPanel::lbl_val_throttle},
    {0, 1, &DashboardPanel::prog_yaw, &DashboardPanel::lbl_val_yaw},
    {1, 0, &DashboardPanel::prog_pitch, &DashboardPanel::lbl_val_pitch},
    {1, 1, &DashboardPanel::prog_roll, &DashboardPanel::lbl_val_roll},
}};

const QString STICK_IDLE_TEXT = QString::fromUtf8(DASHBOARD_STICK_IDLE_TEXT);

// A frame on the card colour: a section with its border, or a plain frame inside one
// that lets the section's card show through.
QFrame* make_frame(const char* object_name, bool border, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(object_name));
  if (border) {
    // A box of one pixel in the frame's text colour, filled with its window colour.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    set_palette_colors(frame, COLOR_BORDER, COLOR_CARD);
    frame->setAutoFillBackground(true);
  }
  return frame;
}

// The stack a row is appended to, made on first use. Each row keeps its height: in a
// short window the rows that do not fit are cut off at the edge, never squeezed.
PackLayout* column_layout(QWidget* parent) {
  if (auto* existing = dynamic_cast<PackLayout*>(parent->layout())) {
    return existing;
  }
  return new PackLayout(Qt::Vertical, parent);
}

// A section: a frame with its border, named after its heading for screen readers (it
// would take the dashboard's caption), and 10 pixels inside it the body, which holds
// the heading and what follows and cuts off at its edge what does not fit, so the
// border stays whole. Returns the body.
QWidget* make_section(const char* object_name, const char* heading_text, int below_heading,
                      QWidget* parent) {
  auto* frame = make_frame(object_name, true, parent);
  frame->setAccessibleName(QString::fromLatin1(heading_text));
  auto* inset = new QVBoxLayout(frame);
  inset->setContentsMargins(10, 10, 10, 10);
  auto* body = new QWidget(frame);
  inset->addWidget(body);

  auto* heading = new QLabel(QString::fromLatin1(heading_text), body);
  heading->setFont(ui_font(10, true));
  set_palette_colors(heading, COLOR_ACCENT, COLOR_CARD);
  auto* column = column_layout(body);
  column->add_widget(heading);
  column->add_spacing(below_heading);
  return body;
}

// Sets a value label's text from a live text; the QString is the only allocation. The
// dashboard makes every value label a LiveLabel.
void set_live(QLabel* label, const LiveText& text) {
  const auto latin1 = text.view();
  static_cast<LiveLabel*>(label)->set_live_text(
      QString::fromLatin1(latin1.data(), qsizetype(latin1.size())));
}

}  // namespace

DashboardPanel::DashboardPanel(QWidget* parent)
    : CardBox(QStringLiteral(" Live Telemetry Dashboard "), QColor(COLOR_ACCENT), QMargins(),
              parent) {
  auto* dashboard_frame = this;
  dashboard_frame->setObjectName(QStringLiteral("dashboard_frame"));
  dashboard_frame->setFont(ui_font(11, true));

  // Two columns and three rows sharing the room equally; 8 pixels around each section.
  auto* grid = new QGridLayout(dashboard_frame);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(16);
  for (int i = 0; i < 3; ++i) {
    grid->setRowStretch(i, 1);
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  for (std::size_t s = 0; s < PLACES.size(); ++s) {
    const SectionPlace& place = PLACES[s];
    const DashboardSection& section = DASHBOARD_SECTIONS[s];
    QWidget* body = make_section(place.object_name, section.heading, 8, dashboard_frame);
    for (std::size_t r = 0; r < place.fields.size(); ++r) {
      const DashboardLine& line = section.lines[r];
      this->*place.fields[r] =
          create_db_row(body, QString::fromUtf8(line.caption), QString::fromUtf8(line.idle_text));
    }
    grid->addWidget(body->parentWidget(), place.row, place.column);
  }

  QWidget* body = make_section("fc_input_frame", DASHBOARD_STICK_HEADING, 5, dashboard_frame);
  auto* column = column_layout(body);
  column->add_spacing(5);  // above the bars
  // At its natural height, not filling the rest of the section: it shows nothing of
  // its own, so the section looks the same, and in a short window the bars are cut off
  // at the section's edge rather than squeezed.
  auto* input_container = make_frame("input_container", false, body);
  auto* bars = new QGridLayout(input_container);
  bars->setContentsMargins(0, 0, 0, 0);
  bars->setSpacing(0);
  bars->setColumnStretch(0, 1);
  bars->setColumnStretch(1, 1);
  column->add_widget(input_container);
  column->add_spacing(5);
  for (std::size_t i = 0; i < STICKS.size(); ++i) {
    const StickPlan& stick = STICKS[i];
    std::tie(this->*stick.bar, this->*stick.percent) = create_input_bar(
        input_container, stick.column, stick.row, QString::fromUtf8(DASHBOARD_STICKS[i]));
  }
  grid->addWidget(body->parentWidget(), 2, 0, 1, 2);
}

QLabel* DashboardPanel::create_db_row(QWidget* parent, const QString& label_text,
                                      const QString& default_val) {
  auto* row_frame = make_frame("row_frame", false, parent);
  auto* line = new QHBoxLayout(row_frame);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);

  auto* desc_lbl = new QLabel(label_text, row_frame);
  desc_lbl->setFont(ui_font(9));
  set_palette_colors(desc_lbl, COLOR_TEXT_MUTED, COLOR_CARD);
  desc_lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // In a row too narrow for both texts the caption gives way: its end is cut, never
  // the value.
  desc_lbl->setMinimumWidth(1);
  line->addWidget(desc_lbl);
  line->addStretch(1);

  auto* val_lbl = new LiveLabel(default_val, row_frame);
  val_lbl->setFont(mono_font(10, true));
  set_palette_colors(val_lbl, COLOR_GREEN, COLOR_CARD);
  val_lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  val_lbl->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  // The value is labelled by its caption: a screen reader says the caption, then the
  // value, which is the label's own text.
  desc_lbl->setBuddy(val_lbl);
  line->addWidget(val_lbl);

  auto* column = column_layout(parent);
  column->add_spacing(2);
  column->add_widget(row_frame);
  column->add_spacing(2);
  return val_lbl;
}

std::pair<StickBar*, QLabel*> DashboardPanel::create_input_bar(QWidget* parent, int col, int row,
                                                               const QString& stick_name) {
  auto* grid = qobject_cast<QGridLayout*>(parent->layout());
  if (grid == nullptr) {
    grid = new QGridLayout(parent);
  }
  auto* bar_frame = make_frame("bar_frame", false, parent);
  auto* cells = new QGridLayout(bar_frame);
  cells->setContentsMargins(10, 2, 10, 2);
  cells->setHorizontalSpacing(5);  // 5 pixels on either side of the bar
  cells->setColumnStretch(1, 1);

  auto* lbl_name = new QLabel(stick_name.leftJustified(9), bar_frame);
  lbl_name->setFont(ui_font(9, true));
  set_palette_colors(lbl_name, COLOR_TEXT_PRIMARY, COLOR_CARD);
  lbl_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_name->setFixedWidth(char_width(lbl_name->font(), 9));
  cells->addWidget(lbl_name, 0, 0, Qt::AlignLeft);

  auto* progressbar = new StickBar(bar_frame);
  progressbar->setAccessibleName(stick_name);
  cells->addWidget(progressbar, 0, 1);

  // Six characters wide whatever it shows, so the bar beside it keeps its length; a
  // longer text ("-100.0%") is drawn narrowed, never cut, so its sign always shows.
  auto* lbl_val = new LiveLabel(STICK_IDLE_TEXT, bar_frame);
  lbl_val->setFont(mono_font(9, true));
  set_palette_colors(lbl_val, COLOR_GREEN, COLOR_CARD);
  lbl_val->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbl_val->set_fixed_chars(6);
  lbl_name->setBuddy(lbl_val);
  cells->addWidget(lbl_val, 0, 2, Qt::AlignRight);

  grid->addWidget(bar_frame, row, col);
  return {progressbar, lbl_val};
}

void DashboardPanel::update_dashboard_values(const TelemetryUpdate& update) {
  DashboardTexts texts;
  make_dashboard_texts(update, texts);

  set_live(lbl_time, texts.time);
  set_live(lbl_speed_mps, texts.speed_mps);
  set_live(lbl_speed_kmh, texts.speed_kmh);
  set_live(lbl_distance, texts.distance);
  set_live(lbl_pos_x, texts.pos_x);
  set_live(lbl_pos_y, texts.pos_y);
  set_live(lbl_pos_z, texts.pos_z);
  set_live(lbl_start_pos, texts.start_pos);
  set_live(lbl_quat, texts.quat);
  set_live(lbl_gyro_roll, texts.gyro_roll);
  set_live(lbl_gyro_pitch, texts.gyro_pitch);
  set_live(lbl_gyro_yaw, texts.gyro_yaw);
  set_live(lbl_voltage, texts.voltage);
  set_live(lbl_charge, texts.charge);
  set_live(lbl_motor12, texts.motor12);
  set_live(lbl_motor34, texts.motor34);

  // The sticks come in the order of STICKS: throttle, yaw, pitch, roll.
  for (std::size_t i = 0; i < STICKS.size(); ++i) {
    (this->*STICKS[i].bar)->set_stick_value(texts.stick_percent[i]);
    set_live(this->*STICKS[i].percent, texts.stick_text[i]);
  }
}

void DashboardPanel::reset_dashboard_values() {
  for (std::size_t s = 0; s < PLACES.size(); ++s) {
    for (std::size_t r = 0; r < PLACES[s].fields.size(); ++r) {
      static_cast<LiveLabel*>(this->*PLACES[s].fields[r])
          ->set_live_text(QString::fromUtf8(DASHBOARD_SECTIONS[s].lines[r].idle_text));
    }
  }
  for (const auto& stick : STICKS) {
    (this->*stick.bar)->set_stick_value(0.0);
    static_cast<LiveLabel*>(this->*stick.percent)->set_live_text(STICK_IDLE_TEXT);
  }
}

}  // namespace skyvane
