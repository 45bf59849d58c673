// SPDX-License-Identifier: GPL-3.0-or-later
// The listener button: starting and stopping a listening session.

#include <QMessageBox>
#include <QPushButton>

#include "app/telemetry_app.h"
#include "ui/dashboard_panel.h"
#include "ui/palette.h"

namespace skyvane {
namespace {

// The title of the box that tells why listening did not start.
QString box_title(ListenError::Kind kind) {
  switch (kind) {
    case ListenError::Kind::PortNotNumber:
      return QStringLiteral("Error");
    case ListenError::Kind::PortOutOfRange:
    case ListenError::Kind::CannotBind:
    case ListenError::Kind::NoThread:
    case ListenError::Kind::ForwardLoop:
      break;
  }
  return QStringLiteral("Socket Error");
}

}  // namespace

void TelemetryApp::toggle_listening() {
  if (!listener.is_listening.load()) {
    start_listening();
  } else {
    stop_listening();
  }
}

void TelemetryApp::start_listening() {
  const auto error = listener.start_listening(ip_var.get().trimmed().toStdString(),
                                              port_var.get().trimmed().toStdString());
  if (error) {
    QMessageBox::critical(this, box_title(error->kind), QString::fromStdString(error->message));
    return;
  }
  set_status(QStringLiteral("Connecting..."), COLOR_ACCENT);
  set_listen_button(QStringLiteral("Stop UDP Listener"), COLOR_RED);
}

void TelemetryApp::stop_listening() {
  // Recording ends before listening does.
  if (is_logging()) {
    stop_logging();
  }
  listener.is_listening.store(false);
  set_status(QStringLiteral("Disconnected"), COLOR_RED);
  set_listen_button(QStringLiteral("Start UDP Listener"), COLOR_GREEN);
  // Returns at once: the receive thread wakes, closes its socket and ends; the slot
  // is emptied and the next session starts with fresh flight tracking.
  listener.stop_listening();
  dashboard->reset_dashboard_values();
}

}  // namespace skyvane
