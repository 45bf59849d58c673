// The "Auto-Configure Liftoff Game" button.

#include "app/telemetry_app.h"

namespace skyvane {

void TelemetryApp::action_setup_liftoff() {}

}  // namespace skyvane
