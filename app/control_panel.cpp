// The left panel: network settings, the listener button, CSV logging settings.

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/telemetry_app.h"
#include "recording/rates.h"
#include "ui/box_entry.h"
#include "ui/card_box.h"
#include "ui/flat_button.h"
#include "ui/pack_layout.h"
#include "ui/palette.h"

namespace skyvane {
namespace {

CardBox* make_group(const QString& caption, QWidget* parent) {
  // Inside the border: half a line of the toolkit's text font above the rows, 10
  // pixels below them.
  const int top =
      CardBox::frame_top() + 1 + qRound(0.5 * QFontMetrics(QApplication::font()).height());
  auto* box = new CardBox(caption, QColor(COLOR_TEXT_PRIMARY), QMargins(1, top, 1, 11), parent);
  box->setFont(ui_font(10, true));
  return box;
}

QLabel* make_caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(ui_font(9));
  set_palette_colors(label, COLOR_TEXT_MUTED, COLOR_CARD);
  label->setContentsMargins(10, 5, 10, 5);
  return label;
}

QLineEdit* make_entry(int chars, QWidget* parent) {
  auto* entry = new BoxEntry(parent);
  entry->setFont(default_text_font(entry));
  entry->setFixedWidth(char_width(entry->font(), chars) + 8);
  return entry;
}

int lines_high(const QFont& font, int lines) {
  return QFontMetrics(font).lineSpacing() * lines + 10;
}

// A grid that keeps to the top-left corner: no column and no row stretches, the
// extra room goes to an empty last column and row.
void pin_top_left(QGridLayout* grid, int rows, int columns) {
  grid->setRowStretch(rows, 1);
  grid->setColumnStretch(columns, 1);
}

}  // namespace

QFrame* TelemetryApp::create_left_panel() {
  auto* panel = new QFrame;
  panel->setFixedWidth(LEFT_WIDTH);
  panel->setObjectName(QStringLiteral("left_panel"));
  // Laid out from the top; when the window is too low, the credit line gives up its
  // room first, then the logging box.
  auto* stack = new PackLayout(Qt::Vertical, panel);

  // 1. Network settings.
  auto* conn_frame = make_group(QStringLiteral(" 1. Network Settings "), panel);
  auto* conn = new QGridLayout(conn_frame);
  conn->setContentsMargins(0, 4, 0, 0);
  conn->setSpacing(0);
  conn->addWidget(make_caption(QStringLiteral("IP Address:"), conn_frame), 0, 0, Qt::AlignLeft);
  ip_entry = make_entry(15, conn_frame);
  ip_entry->setAccessibleName(QStringLiteral("IP Address"));
  ip_var.bind(ip_entry);
  auto* ip_cell = new QVBoxLayout;
  ip_cell->setContentsMargins(5, 5, 5, 5);
  ip_cell->addWidget(ip_entry);
  conn->addLayout(ip_cell, 0, 1, Qt::AlignLeft);
  conn->addWidget(make_caption(QStringLiteral("Port:"), conn_frame), 0, 2, Qt::AlignLeft);
  port_entry = make_entry(6, conn_frame);
  port_entry->setAccessibleName(QStringLiteral("Port"));
  port_var.bind(port_entry);
  auto* port_cell = new QVBoxLayout;
  port_cell->setContentsMargins(5, 5, 5, 5);
  port_cell->addWidget(port_entry);
  conn->addLayout(port_cell, 0, 3, Qt::AlignLeft);

  btn_setup = new FlatButton(QStringLiteral("Auto-Configure Liftoff Game"), conn_frame);
  btn_setup->setFont(ui_font(9, true));
  btn_setup->set_colors(QColor(COLOR_ACCENT), QColor(COLOR_ENTRY), QColor(COLOR_WHITE),
                        QColor(COLOR_ACCENT));
  btn_setup->setFixedHeight(lines_high(btn_setup->font(), 1));
  btn_setup->setCursor(Qt::PointingHandCursor);
  auto* setup_cell = new QVBoxLayout;
  setup_cell->setContentsMargins(10, 8, 10, 8);
  setup_cell->addWidget(btn_setup);
  conn->addLayout(setup_cell, 1, 0, 1, 4);
  pin_top_left(conn, 2, 4);
  connect(btn_setup, &QPushButton::clicked, this, &TelemetryApp::action_setup_liftoff);
  stack->add_widget(conn_frame);
  stack->add_spacing(10);

  // 2. The listener button, as wide as the panel.
  btn_listen = new FlatButton(QStringLiteral("Start UDP Listener"), panel);
  btn_listen->setFont(ui_font(10, true));
  btn_listen->setFixedHeight(lines_high(btn_listen->font(), 2));
  btn_listen->setCursor(Qt::PointingHandCursor);
  set_listen_button(btn_listen->text(), COLOR_GREEN);
  connect(btn_listen, &QPushButton::clicked, this, &TelemetryApp::toggle_listening);
  stack->add_widget(btn_listen);
  stack->add_spacing(10);

  // 3. CSV logging settings.
  auto* log_frame = make_group(QStringLiteral(" 2. CSV Logging Settings "), panel);
  auto* log = new QGridLayout(log_frame);
  log->setContentsMargins(0, 4, 0, 0);
  log->setSpacing(0);
  log->addWidget(make_caption(QStringLiteral("Logging Rate:"), log_frame), 0, 0, Qt::AlignLeft);
  hz_selector = new QComboBox(log_frame);
  hz_selector->setFont(default_text_font(hz_selector));
  hz_selector->setEditable(false);
  for (std::string_view rate : RATE_CHOICES) {
    hz_selector->addItem(QString::fromUtf8(rate.data(), qsizetype(rate.size())));
  }
  hz_selector->setCurrentText(log_hz_var.get());
  hz_selector->setAccessibleName(QStringLiteral("Logging Rate"));
  hz_selector->setFixedWidth(char_width(hz_selector->font(), 15) + 30);
  auto* hz_cell = new QVBoxLayout;
  hz_cell->setContentsMargins(5, 5, 5, 5);
  hz_cell->addWidget(hz_selector);
  log->addLayout(hz_cell, 0, 1, Qt::AlignLeft);
  connect(hz_selector, &QComboBox::textActivated, this, &TelemetryApp::choose_rate);

  btn_select_file = new FlatButton(QStringLiteral("Select Log CSV..."), log_frame);
  btn_select_file->setFont(ui_font(9));
  btn_select_file->set_colors(QColor(COLOR_TEXT_PRIMARY), QColor(COLOR_ENTRY),
                              QColor(default_text_color()), QColor(COLOR_BORDER));
  btn_select_file->setFixedHeight(lines_high(btn_select_file->font(), 1));
  auto* file_cell = new QVBoxLayout;
  file_cell->setContentsMargins(10, 5, 10, 5);
  file_cell->addWidget(btn_select_file);
  log->addLayout(file_cell, 1, 0, 1, 2);
  connect(btn_select_file, &QPushButton::clicked, this, &TelemetryApp::action_select_csv);

  // The path label asks for 38 characters whatever its text: a long path is cut at
  // the right edge and widens nothing.
  lbl_file = new QLabel(log_frame);
  lbl_file->setFont(mono_font(8));
  set_palette_colors(lbl_file, COLOR_TEXT_MUTED, COLOR_CARD);
  lbl_file->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_file->setWordWrap(false);
  lbl_file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lbl_file->setMinimumWidth(char_width(lbl_file->font(), 38));
  lbl_file->setAccessibleDescription(QStringLiteral("Log file"));
  log_path_var.bind(lbl_file);
  auto* path_cell = new QVBoxLayout;
  path_cell->setContentsMargins(10, 2, 10, 2);
  path_cell->addWidget(lbl_file);
  log->addLayout(path_cell, 2, 0, 1, 2);

  btn_log = new FlatButton(QStringLiteral("Start CSV Logging"), log_frame);
  btn_log->setFont(ui_font(10, true));
  btn_log->setFixedHeight(lines_high(btn_log->font(), 2));
  btn_log->setCursor(Qt::PointingHandCursor);
  btn_log->setEnabled(false);
  set_log_button(btn_log->text(), COLOR_TEXT_MUTED);
  auto* log_cell = new QVBoxLayout;
  log_cell->setContentsMargins(10, 8, 10, 8);
  log_cell->addWidget(btn_log);
  log->addLayout(log_cell, 3, 0, 1, 2);
  connect(btn_log, &QPushButton::clicked, this, &TelemetryApp::toggle_logging);
  pin_top_left(log, 4, 2);
  stack->add_widget(log_frame);
  stack->add_spacing(10);

  // 4. The credit line at the bottom edge.
  stack->add_stretch();
  auto* credit = new QLabel(QStringLiteral("prod by mirovask"), panel);
  credit->setFont(ui_font(8));
  set_palette_colors(credit, COLOR_CREDIT, COLOR_BG);
  credit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  credit->setContentsMargins(4, 4, 4, 0);
  stack->add_widget(credit);
  return panel;
}

void TelemetryApp::set_listen_button(const QString& caption, const QString& color) {
  btn_listen->setText(caption);
  if (color != listen_color) {
    listen_color = color;
    btn_listen->set_colors(QColor(color), QColor(COLOR_CARD), QColor(COLOR_WHITE),
                           QColor(COLOR_GREEN));
  }
}

void TelemetryApp::set_log_button(const QString& caption, const QString& color) {
  if (btn_log->text() != caption) {
    btn_log->setText(caption);
  }
  if (color != log_color) {
    log_color = color;
    btn_log->set_colors(QColor(color), QColor(COLOR_ENTRY), QColor(COLOR_WHITE),
                        QColor(COLOR_ACCENT));
  }
}

}  // namespace skyvane
