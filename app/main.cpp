// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "app/telemetry_app.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Wayland compositors and docks match the window to its desktop entry by this name.
  QGuiApplication::setDesktopFileName(skyvane::APP_ID);
  skyvane::TelemetryApp window;
  window.show();
  return QApplication::exec();
}
