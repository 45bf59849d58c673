// SPDX-License-Identifier: GPL-3.0-or-later
// The left panel: network settings, the listener button, CSV logging settings.

#include "app/control_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/text_var.h"
#include "recording/rates.h"
#include "ui/box_entry.h"
#include "ui/card_box.h"
#include "ui/flat_button.h"
#include "ui/pack_layout.h"
#include "ui/palette.h"

namespace skyvane {
namespace {

// A group box whose rows start right below its caption, with 10 pixels to spare
// below them. Its grid keeps to the top-left corner: no column and no row stretches,
// the extra room goes to an empty last column and row.
QGridLayout* make_group(const char* object_name, const QString& caption, int rows, int columns,
                        QWidget* parent) {
  auto* box = new CardBox(caption, QColor(COLOR_TEXT_PRIMARY), QMargins(0, 0, 0, 10), parent);
  box->setObjectName(QString::fromLatin1(object_name));
  box->setFont(ui_font(10, true));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->setRowStretch(rows, 1);
  grid->setColumnStretch(columns, 1);
  return grid;
}

QLabel* make_caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(ui_font(9));
  set_palette_colors(label, COLOR_TEXT_MUTED, COLOR_CARD);
  label->setContentsMargins(10, 5, 10, 5);
  return label;
}

QLineEdit* make_entry(const char* object_name, int chars, QWidget* parent) {
  auto* entry = new BoxEntry(parent);
  entry->setObjectName(QString::fromLatin1(object_name));
  entry->setFont(default_text_font(entry));
  entry->setFixedWidth(char_width(entry->font(), chars) + 8);
  return entry;
}

FlatButton* make_button(const char* object_name, const QString& caption, const QFont& font,
                        int lines, QWidget* parent) {
  auto* button = new FlatButton(caption, parent);
  button->setObjectName(QString::fromLatin1(object_name));
  button->setFont(font);
  button->setFixedHeight(QFontMetrics(font).lineSpacing() * lines + 10);
  return button;
}

// A widget with its margins inside a grid cell.
void add_to_cell(QGridLayout* grid, QWidget* widget, const QMargins& margins, int row, int column,
                 int span, Qt::Alignment alignment = {}) {
  auto* cell = new QVBoxLayout;
  cell->setContentsMargins(margins);
  cell->addWidget(widget);
  grid->addLayout(cell, row, column, 1, span, alignment);
}

}  // namespace

ControlPanel::ControlPanel(TextVar& ip_var, TextVar& port_var, TextVar& log_path_var,
                           const QString& rate_text, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("left_panel"));
  setFixedWidth(LEFT_WIDTH);
  // Laid out from the top; when the window is too low, the credit line gives up its
  // room first, then the logging box, each cut off at the panel's bottom edge.
  auto* stack = new PackLayout(Qt::Vertical, this);

  stack->add_widget(create_network_box(ip_var, port_var));
  stack->add_spacing(10);

  // The listener button, as wide as the panel.
  btn_listen_ =
      make_button("btn_listen", QStringLiteral("Start UDP Listener"), ui_font(10, true), 2, this);
  btn_listen_->setCursor(Qt::PointingHandCursor);
  connect(btn_listen_, &QPushButton::clicked, this, &ControlPanel::listen_pressed);
  stack->add_widget(btn_listen_);
  stack->add_spacing(10);

  stack->add_widget(create_logging_box(log_path_var, rate_text));
  stack->add_spacing(10);

  // The credit line at the bottom edge.
  stack->add_stretch();
  auto* credit = new QLabel(QStringLiteral("prod by mirovask"), this);
  credit->setFont(ui_font(8));
  set_palette_colors(credit, COLOR_CREDIT, COLOR_BG);
  credit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  credit->setContentsMargins(4, 4, 4, 0);
  stack->add_widget(credit);
}

QWidget* ControlPanel::create_network_box(TextVar& ip_var, TextVar& port_var) {
  QGridLayout* grid = make_group("conn_frame", QStringLiteral(" 1. Network Settings "), 2, 4, this);
  QWidget* box = grid->parentWidget();
  const QMargins entry_margins(5, 5, 5, 5);

  grid->addWidget(make_caption(QStringLiteral("IP Address:"), box), 0, 0, Qt::AlignLeft);
  QLineEdit* ip_entry = make_entry("ip_entry", 15, box);
  ip_entry->setAccessibleName(QStringLiteral("IP Address"));
  ip_var.bind(ip_entry);
  add_to_cell(grid, ip_entry, entry_margins, 0, 1, 1, Qt::AlignLeft);

  grid->addWidget(make_caption(QStringLiteral("Port:"), box), 0, 2, Qt::AlignLeft);
  QLineEdit* port_entry = make_entry("port_entry", 6, box);
  port_entry->setAccessibleName(QStringLiteral("Port"));
  port_var.bind(port_entry);
  add_to_cell(grid, port_entry, entry_margins, 0, 3, 1, Qt::AlignLeft);

  FlatButton* btn_setup = make_button("btn_setup", QStringLiteral("Auto-Configure Liftoff Game"),
                                      ui_font(9, true), 1, box);
  btn_setup->set_colors(QColor(COLOR_ACCENT), QColor(COLOR_ENTRY), QColor(COLOR_WHITE),
                        QColor(COLOR_ACCENT));
  btn_setup->setCursor(Qt::PointingHandCursor);
  connect(btn_setup, &QPushButton::clicked, this, &ControlPanel::setup_pressed);
  add_to_cell(grid, btn_setup, QMargins(10, 8, 10, 8), 1, 0, 4);
  return box;
}

QWidget* ControlPanel::create_logging_box(TextVar& log_path_var, const QString& rate_text) {
  QGridLayout* grid =
      make_group("log_frame", QStringLiteral(" 2. CSV Logging Settings "), 4, 2, this);
  QWidget* box = grid->parentWidget();

  QLabel* rate_caption = make_caption(QStringLiteral("Logging Rate:"), box);
  grid->addWidget(rate_caption, 0, 0, Qt::AlignLeft);
  auto* hz_selector = new QComboBox(box);
  hz_selector->setObjectName(QStringLiteral("hz_selector"));
  hz_selector->setFont(default_text_font(hz_selector));
  hz_selector->setEditable(false);
  for (std::string_view rate : RATE_CHOICES) {
    hz_selector->addItem(QString::fromUtf8(rate.data(), qsizetype(rate.size())));
  }
  hz_selector->setCurrentText(rate_text);
  // On Linux a screen reader names a drop-down by its current text and says the label
  // it is labelled by; elsewhere it takes the accessible name.
  rate_caption->setBuddy(hz_selector);
  hz_selector->setAccessibleName(QStringLiteral("Logging Rate"));
  hz_selector->setFixedWidth(char_width(hz_selector->font(), 15) + 30);
  add_to_cell(grid, hz_selector, QMargins(5, 5, 5, 5), 0, 1, 1, Qt::AlignLeft);
  connect(hz_selector, &QComboBox::textActivated, this, &ControlPanel::rate_chosen);

  FlatButton* btn_select_file =
      make_button("btn_select_file", QStringLiteral("Select Log CSV..."), ui_font(9), 1, box);
  btn_select_file->set_colors(QColor(COLOR_TEXT_PRIMARY), QColor(COLOR_ENTRY),
                              QColor(default_text_color()), QColor(COLOR_BORDER));
  connect(btn_select_file, &QPushButton::clicked, this, &ControlPanel::select_file_pressed);
  add_to_cell(grid, btn_select_file, QMargins(10, 5, 10, 5), 1, 0, 2);

  // The path label asks for 38 characters whatever its text: a long path is cut at
  // the right edge and widens nothing.
  auto* lbl_file = new QLabel(box);
  lbl_file->setObjectName(QStringLiteral("lbl_file"));
  lbl_file->setFont(mono_font(8));
  set_palette_colors(lbl_file, COLOR_TEXT_MUTED, COLOR_CARD);
  lbl_file->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_file->setWordWrap(false);
  lbl_file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lbl_file->setMinimumWidth(char_width(lbl_file->font(), 38));
  log_path_var.bind(lbl_file);
  // Named for screen readers by what it holds: without a name of its own, an empty
  // label takes its group box's caption.
  auto name_path = [lbl_file](const QString& path) {
    lbl_file->setAccessibleName(path.isEmpty() ? QStringLiteral("Log file")
                                               : QStringLiteral("Log file: ") + path);
  };
  name_path(log_path_var.get());
  connect(&log_path_var, &TextVar::changed, lbl_file, name_path);
  add_to_cell(grid, lbl_file, QMargins(10, 2, 10, 2), 2, 0, 2);

  btn_log_ = make_button("btn_log", QStringLiteral("Start CSV Logging"), ui_font(10, true), 2, box);
  btn_log_->setCursor(Qt::PointingHandCursor);
  btn_log_->setEnabled(false);
  connect(btn_log_, &QPushButton::clicked, this, &ControlPanel::log_pressed);
  add_to_cell(grid, btn_log_, QMargins(10, 8, 10, 8), 3, 0, 2);
  return box;
}

}  // namespace skyvane
