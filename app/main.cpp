// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "app/telemetry_app.h"
#include "app/window_options.h"
#include "cli/exit_code.h"
#include "cli/run_main.h"
#include "overlay/overlay_options.h"
#include "overlay/overlay_server.h"
#include "overlay/overlay_token.h"
#include "platform/console.h"
#include "telemetry/forwarder.h"

namespace {

// The window, with the stream overlay beside it when asked for. The gates file is read
// before any window shows, so that a wrong one is told on the command line.
int open_window(const skyvane::WindowOptions& options, int argc, char** argv) {
  using namespace skyvane;
  OverlayOptions overlay_options;
  overlay_options.port = options.overlay_port;
  overlay_options.lan = options.overlay_lan;
  if (options.overlay && (options.overlay_lan || options.overlay_new_token)) {
    const LanToken token = overlay_lan_token(overlay_token_path(), options.overlay_new_token);
    if (token.note) std::fprintf(stderr, "skyvane: %s\n", token.note->c_str());
    overlay_options.token = token.token;
  }
  if (options.gates_file) {
    auto read = read_overlay_gates(*options.gates_file);
    if (const auto* error = std::get_if<std::string>(&read)) {
      std::fprintf(stderr, "skyvane: %s\n", error->c_str());
      return exit_code::USAGE;
    }
    overlay_options.gates = std::get<GateSet>(std::move(read));
  }

  std::unique_ptr<Forwarder> forwarder;
  if (!options.forward.empty()) {
    auto opened = Forwarder::open(options.forward);
    if (const auto* error = std::get_if<std::string>(&opened)) {
      std::fprintf(stderr, "skyvane: %s\n", error->c_str());
      return exit_code::USAGE;
    }
    forwarder = std::get<std::unique_ptr<Forwarder>>(std::move(opened));
    std::printf("%s\n", forward_targets_line(options.forward).c_str());
    std::fflush(stdout);
  }

  QApplication app(argc, argv);
  // Wayland compositors and docks match the window to its desktop entry by this name.
  QGuiApplication::setDesktopFileName(APP_ID);
  // Before the window, so that it outlives the window's receive thread that feeds it.
  OverlayServer overlay(std::move(overlay_options));
  TelemetryApp window;
  if (options.overlay) {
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
      window.receive_tap = [&overlay](const TelemetryUpdate& u) { overlay.publish(u); };
      std::printf("Overlay for OBS at %s\n", overlay.url().c_str());
      window.show_overlay_address(QStringLiteral("http://127.0.0.1:%1/").arg(overlay.port()));
      if (options.overlay_lan) {
        std::printf("On the LAN: http://<this machine's address>:%u/?token=%s\n",
                    static_cast<unsigned>(overlay.port()), overlay.token().c_str());
      }
      std::fflush(stdout);
    }
  }
  window.listener.set_forwarder(forwarder.get());
  window.show();
  const int status = QApplication::exec();
  if (forwarder) {
    // The window is closed and its receive thread joined; once what was queued is sent,
    // the counts are final.
    window.listener.close();
    forwarder->finish();
    for (const ForwardCount& count : forwarder->counts()) {
      std::fprintf(stderr, "skyvane: forwarded to %s\n", forward_count_line(count).c_str());
    }
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Started from a console on Windows, --help, the overlay's address and refusals show
  // there.
  skyvane::use_parent_console();
  // The command line is read before Qt starts, which needs a display; Qt reads its own
  // options from the same line once the window opens.
  const skyvane::Program program{"skyvane", skyvane::window_help_text()};
  return skyvane::run_main<skyvane::WindowOptions>(
      program, argc, argv, skyvane::parse_window_options,
      [&](const skyvane::WindowOptions& options) { return open_window(options, argc, argv); });
}
