#include <QApplication>

#include "app/telemetry_app.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  skyvane::TelemetryApp window;
  window.show();
  return QApplication::exec();
}
