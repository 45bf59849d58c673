// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "app/telemetry_app.h"
#include "overlay/overlay_options.h"
#include "overlay/overlay_server.h"
#include "platform/console.h"

namespace {

// The stream overlay as the command line asks for it: none without --overlay.
struct OverlayRequest {
  bool on = false;
  skyvane::OverlayOptions options;
};

// Reads --overlay, --overlay-port N (or =N), --overlay-lan and --gates FILE (or =FILE,
// read here, so a wrong file is told before any window shows); other arguments are
// left to the window as before. Returns nothing after telling what is wrong.
std::optional<OverlayRequest> overlay_request(const QStringList& arguments) {
  using namespace skyvane;
  OverlayRequest request;
  bool port_given = false;
  std::optional<std::string> gates_file;
  for (qsizetype k = 1; k < arguments.size(); ++k) {
    const std::string arg = arguments[k].toStdString();
    if (arg == OVERLAY_SWITCH) {
      request.on = true;
    } else if (arg == OVERLAY_LAN_SWITCH) {
      request.options.lan = true;
    } else if (arg == OVERLAY_GATES_OPTION ||
               arg.starts_with(std::string(OVERLAY_GATES_OPTION) + '=')) {
      if (arg.size() > OVERLAY_GATES_OPTION.size()) {
        gates_file = arg.substr(OVERLAY_GATES_OPTION.size() + 1);
      } else if (k + 1 < arguments.size()) {
        gates_file = arguments[++k].toStdString();
      } else {
        std::fprintf(stderr, "skyvane: %s needs a value\n", OVERLAY_GATES_OPTION.data());
        return std::nullopt;
      }
    } else if (arg == OVERLAY_PORT_OPTION ||
               arg.starts_with(std::string(OVERLAY_PORT_OPTION) + '=')) {
      std::string value;
      if (arg.size() > OVERLAY_PORT_OPTION.size()) {
        value = arg.substr(OVERLAY_PORT_OPTION.size() + 1);
      } else if (k + 1 < arguments.size()) {
        value = arguments[++k].toStdString();
      } else {
        std::fprintf(stderr, "skyvane: %s needs a value\n", OVERLAY_PORT_OPTION.data());
        return std::nullopt;
      }
      const auto port = overlay_port_number(value);
      if (!port) {
        std::fprintf(stderr, "skyvane: %s: \"%s\" is not %s\n", OVERLAY_PORT_OPTION.data(),
                     value.c_str(), OVERLAY_PORT_EXPECTED.data());
        return std::nullopt;
      }
      request.options.port = *port;
      port_given = true;
    }
  }
  if (!request.on && port_given) {
    std::fprintf(stderr, "skyvane: %s needs %s\n", OVERLAY_PORT_OPTION.data(),
                 OVERLAY_SWITCH.data());
    return std::nullopt;
  }
  if (!request.on && request.options.lan) {
    std::fprintf(stderr, "skyvane: %s needs %s\n", OVERLAY_LAN_SWITCH.data(),
                 OVERLAY_SWITCH.data());
    return std::nullopt;
  }
  if (!request.on && gates_file) {
    std::fprintf(stderr, "skyvane: %s needs %s\n", OVERLAY_GATES_OPTION.data(),
                 OVERLAY_SWITCH.data());
    return std::nullopt;
  }
  if (gates_file) {
    auto read = read_overlay_gates(*gates_file);
    if (const auto* error = std::get_if<std::string>(&read)) {
      std::fprintf(stderr, "skyvane: %s\n", error->c_str());
      return std::nullopt;
    }
    request.options.gates = std::get<GateSet>(std::move(read));
  }
  return request;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Started from a console on Windows, the overlay's address and refusals show there.
  skyvane::use_parent_console();
  QApplication app(argc, argv);
  // Wayland compositors and docks match the window to its desktop entry by this name.
  QGuiApplication::setDesktopFileName(skyvane::APP_ID);
  const auto overlay_wanted = overlay_request(QApplication::arguments());
  if (!overlay_wanted) {
    return 2;
  }
  // Before the window, so that it outlives the window's receive thread that feeds it.
  skyvane::OverlayServer overlay(overlay_wanted->options);
  skyvane::TelemetryApp window;
  if (overlay_wanted->on) {
    if (const auto error = overlay.start()) {
      std::fprintf(stderr, "skyvane: %s\n", error->message.c_str());
      // Started from the desktop entry nobody reads stderr: the window goes on without
      // the overlay and says so once it shows.
      QTimer::singleShot(0, &window, [&window, message = error->message] {
        QMessageBox::warning(&window, "Stream overlay",
                             QString::fromStdString("The stream overlay is off: " + message +
                                                    ".\nThe window works without it."));
      });
    } else {
      window.receive_tap = [&overlay](const skyvane::TelemetryUpdate& u) { overlay.publish(u); };
      std::printf("Overlay for OBS at %s\n", overlay.url().c_str());
      if (overlay_wanted->options.lan) {
        std::printf("On the LAN: http://<this machine's address>:%u/?token=%s\n",
                    static_cast<unsigned>(overlay.port()), overlay.token().c_str());
      }
      std::fflush(stdout);
    }
  }
  window.show();
  return QApplication::exec();
}
