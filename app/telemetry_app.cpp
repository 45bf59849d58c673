// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telemetry_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/resource_path.h"
#include "platform/memory_hint.h"
#include "ui/dashboard_panel.h"
#include "ui/pack_layout.h"
#include "ui/palette.h"

namespace skyvane {

TelemetryApp::TelemetryApp()
    : listener([this](const TelemetryUpdate& update) { on_receive_thread(update); }) {
  setWindowTitle(APP_NAME);
  resize(980, 680);
  // The icon comes once the window is on the screen (showEvent): finding it costs more
  // than a quarter of the start.

  set_ui_theme();
  create_widgets();
  arm_tick();
}

TelemetryApp::~TelemetryApp() { on_close(); }

void TelemetryApp::set_icon() {
  if (icon_set_) {
    return;
  }
  icon_set_ = true;
  // The desktop's icon theme first, so the window matches its launcher at every size;
  // our own file where no theme has it. A missing or unreadable icon leaves the
  // toolkit's default icon; nothing is shown.
  const QIcon icon = QIcon::fromTheme(APP_ID, QIcon(resource_path(APP_ICON_NAME)));
  if (!icon.availableSizes().isEmpty()) {
    setWindowIcon(icon);
  }
  // The start is over: what it built and freed (fonts, layouts, the first paint) is not
  // needed again.
  return_freed_memory();
}

void TelemetryApp::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (icon_armed_) {
    return;
  }
  icon_armed_ = true;
  // Set after the first frame: a zero timer from the first expose runs once that frame
  // is painted and flushed. A window that is never exposed (started minimised) gets
  // it a little later all the same.
  if (QWindow* native = windowHandle()) {
    native->installEventFilter(this);
  }
  QTimer::singleShot(ICON_FALLBACK_MS, this, &TelemetryApp::set_icon);
}

bool TelemetryApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, &TelemetryApp::set_icon);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TelemetryApp::set_ui_theme() {
  // Fusion looks the same on every platform. The window's own widgets draw themselves
  // in its colours (the stick bars their thickness and colours too), without style
  // sheets: each of those is parsed at the start and matched against every widget
  // under it.
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
}

void TelemetryApp::paintEvent(QPaintEvent* event) {
  // The background: the panels on it are see-through. Not the palette, which every
  // widget inside would inherit (the drop-down keeps the style's own colours).
  QPainter(this).fillRect(event->rect(), QColor(COLOR_BG));
}

void TelemetryApp::create_widgets() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("central"));
  // No minimum from the content: the window may be made smaller than what it holds,
  // and the items laid out last give up their room first: the body before the
  // header, the right panel before the left one.
  auto* column = new PackLayout(Qt::Vertical, central);
  column->add_widget(create_header());

  auto* body_frame = new QFrame(central);
  auto* body = new PackLayout(Qt::Horizontal, body_frame);
  body->setContentsMargins(15, 5, 15, 5);
  body->add_widget(create_control_panel(body_frame));
  body->add_spacing(10);
  auto* right_panel = new QFrame(body_frame);
  right_panel->setObjectName(QStringLiteral("right_panel"));
  right_panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  body->add_widget(right_panel, true);
  column->add_widget(body_frame, true);

  auto* fill = new QVBoxLayout(right_panel);
  fill->setContentsMargins(0, 0, 0, 0);
  dashboard = new DashboardPanel(right_panel);
  fill->addWidget(dashboard, 1);

  setCentralWidget(central);
}

ControlPanel* TelemetryApp::create_control_panel(QWidget* parent) {
  auto* panel = new ControlPanel(ip_var, port_var, log_path_var, log_hz_var.get(), parent);
  btn_listen = panel->listen_button();
  btn_log = panel->log_button();
  set_listen_button(btn_listen->text(), COLOR_GREEN);
  set_log_button(btn_log->text(), COLOR_TEXT_MUTED);
  connect(panel, &ControlPanel::setup_pressed, this, &TelemetryApp::action_setup_liftoff);
  connect(panel, &ControlPanel::listen_pressed, this, &TelemetryApp::toggle_listening);
  connect(panel, &ControlPanel::select_file_pressed, this, &TelemetryApp::action_select_csv);
  connect(panel, &ControlPanel::log_pressed, this, &TelemetryApp::toggle_logging);
  connect(panel, &ControlPanel::rate_chosen, this, &TelemetryApp::choose_rate);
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

QWidget* TelemetryApp::create_header() {
  auto* header_frame = new QFrame;
  auto* row = new QHBoxLayout(header_frame);
  row->setContentsMargins(15, 10, 15, 10);
  row->setSpacing(0);

  auto* title_label = new QLabel(QStringLiteral("SKYVANE"), header_frame);
  title_label->setFont(ui_font(16, true));
  set_palette_colors(title_label, COLOR_ACCENT, COLOR_BG);
  row->addWidget(title_label);
  row->addStretch(1);

  auto* status_container = new QFrame(header_frame);
  auto* status_row = new QHBoxLayout(status_container);
  status_row->setContentsMargins(0, 5, 0, 5);
  status_row->setSpacing(0);
  auto* caption = new QLabel(QStringLiteral("Status: "), status_container);
  caption->setFont(ui_font(10));
  set_palette_colors(caption, COLOR_TEXT_MUTED, COLOR_BG);
  status_row->addWidget(caption);
  status_row->addSpacing(5);
  status_lbl = new QLabel(status_container);
  status_lbl->setFont(ui_font(10, true));
  status_lbl->setAccessibleDescription(QStringLiteral("Status"));
  status_var.bind(status_lbl);
  set_status(status_var.get(), COLOR_RED);
  status_row->addWidget(status_lbl);
  status_row->addSpacing(5);
  row->addWidget(status_container);
  return header_frame;
}

void TelemetryApp::show_overlay_address(const QString& url) {
  setWindowTitle(APP_NAME + QStringLiteral(" - stream overlay at ") + url);
}

void TelemetryApp::set_status(const QString& text, const QString& color) {
  status_var.set(text);
  if (color != status_color) {
    status_color = color;
    set_palette_colors(status_lbl, color, COLOR_BG);
  }
}

void TelemetryApp::arm_tick() {
  if (!closed_) {
    QTimer::singleShot(TICK_MS, this, &TelemetryApp::update_gui_loop);
  }
}

void TelemetryApp::update_gui_loop() {
  // The next tick is armed whatever happens below: the chain never breaks.
  struct Rearm {
    TelemetryApp* app;
    ~Rearm() { app->arm_tick(); }
  } rearm{this};

  if (const auto update = listener.telemetry_queue.take()) {
    set_status(QStringLiteral("Connected"), COLOR_GREEN);
    dashboard->update_dashboard_values(*update);
  }
  take_recording_failure();
  refresh_log_button();
}

void TelemetryApp::closeEvent(QCloseEvent* event) {
  on_close();
  event->accept();
}

void TelemetryApp::on_close() {
  closed_ = true;
  // Releases the socket (a waiting receive ends at once) and the CSV file; sets no
  // text and asks nothing.
  listener.is_listening.store(false);
  recorder.is_logging.store(false);
  listener.close();
  close_recording();
}

}  // namespace skyvane
