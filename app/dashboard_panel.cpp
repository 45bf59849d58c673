// The live dashboard on the right.

#include <QFrame>
#include <QLabel>

#include "app/telemetry_app.h"

namespace skyvane {

void TelemetryApp::create_dashboard(QFrame* /*parent*/) {}

QLabel* TelemetryApp::create_db_row(QWidget* /*parent*/, const QString& /*label_text*/,
                                    const QString& /*default_val*/) {
  return nullptr;
}

std::pair<StickBar*, QLabel*> TelemetryApp::create_input_bar(QWidget* /*parent*/, int /*col*/,
                                                             int /*row*/,
                                                             const QString& /*stick_name*/) {
  return {nullptr, nullptr};
}

void TelemetryApp::update_dashboard_values(const TelemetryUpdate& /*update*/) {}

void TelemetryApp::reset_dashboard_values() {}

}  // namespace skyvane
