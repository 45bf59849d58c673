// SPDX-License-Identifier: GPL-3.0-or-later
// The "Auto-Configure Liftoff Game" button.

#include <QMessageBox>

#include "app/telemetry_app.h"
#include "gamelink/liftoff_config.h"
#include "telemetry/whole_number.h"

namespace skyvane {

// Reads the address and port fields, trimmed, hands them to write_liftoff_config and shows its
// message in a box titled by the outcome. A port that does not parse ends the action before that
// call.
void TelemetryApp::action_setup_liftoff() {
  const std::string ip = ip_var.get().trimmed().toStdString();
  const auto port = parse_whole_number(port_var.get().trimmed().toStdString());
  if (!port) {
    QMessageBox::critical(this, QStringLiteral("Invalid Input"),
                          QStringLiteral("Port must be a valid integer."));
    return;
  }
  // The parsed port goes on as it is; the result carries the text for both outcomes.
  const auto result = write_liftoff_config(ip, *port);
  const QString message = QString::fromStdString(result.message);
  if (result.success) {
    QMessageBox::information(this, QStringLiteral("Success"), message);
  } else {
    QMessageBox::critical(this, QStringLiteral("Configuration Error"), message);
  }
}

}  // namespace skyvane
