// The CSV logging controls: choosing the file and the rate, starting and stopping.

#include <QPushButton>

#include "app/palette.h"
#include "app/telemetry_app.h"

namespace skyvane {

bool TelemetryApp::is_logging() const { return false; }

void TelemetryApp::on_receive_thread(const TelemetryUpdate& /*update*/) {}

void TelemetryApp::close_recording() {}

void TelemetryApp::choose_rate(const QString& rate_text) { log_hz_var.set(rate_text); }

void TelemetryApp::action_select_csv() {}

void TelemetryApp::toggle_logging() {}

void TelemetryApp::start_logging() {}

void TelemetryApp::stop_logging() {}

void TelemetryApp::refresh_log_button() {
  if (is_logging()) {
    set_log_button(QStringLiteral("Stop CSV Logging (") + log_status_var.get() + QLatin1Char(')'),
                   COLOR_RED);
  } else {
    set_log_button(QStringLiteral("Start CSV Logging"),
                   log_path_var.get().isEmpty() ? COLOR_TEXT_MUTED : COLOR_TEXT_PRIMARY);
  }
}

}  // namespace skyvane
