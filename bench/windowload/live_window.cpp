// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-livewindow: the program's own window, started as the program starts it, then
// driven as a pilot drives it: the port entered, "Start UDP Listener" pressed, a CSV
// file chosen, a logging rate picked and "Start CSV Logging" pressed. It writes
// "first-frame <ns>" once its first frame is shown and "ready <port>" once it records,
// so that skyvane-windowload can feed it datagrams and measure it.
//
// Usage: skyvane-livewindow [--overlay] CSV_PATH [RATE_TEXT]   (RATE_TEXT as in the
// drop-down; without it the window's default rate stays). With --overlay the stream
// overlay runs on a free port, fed as `skyvane --overlay` feeds it, and the window
// writes "overlay <port>" after "ready".

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "app/telemetry_app.h"
#include "bench/windowload/first_frame.h"
#include "cli/command_line.h"
#include "cli/run_main.h"
#include "overlay/overlay_server.h"

namespace {

constexpr const char* USAGE = "Usage: skyvane-livewindow [--overlay] CSV_PATH [RATE_TEXT]\n";

constexpr skyvane::KnownOption OPTIONS[] = {{"--overlay", 0}};

struct Options {
  std::string csv_path;
  std::optional<std::string> rate;  // none: the window's default rate stays
  bool overlay = false;
  bool help = false;
  bool version = false;
};

std::variant<Options, skyvane::OptionsError> parse(std::span<const std::string_view> args) {
  using skyvane::OptionsError;
  auto apply = [](Options& o, const skyvane::GivenOption& given) -> std::optional<OptionsError> {
    o.overlay |= given.name == "--overlay";
    return std::nullopt;
  };
  auto fit = [](Options& o, const skyvane::CommandLine& line) -> std::optional<OptionsError> {
    if (line.positionals.empty()) return OptionsError{"no CSV_PATH given (see --help)"};
    o.csv_path = line.positionals[0];
    if (line.positionals.size() > 1) o.rate = std::string(line.positionals[1]);
    return std::nullopt;
  };
  return skyvane::read_options<Options>(args, OPTIONS, 2, apply, fit);
}

int show_and_record(const Options& options, int argc, char** argv) {
  const QString csv_path = QString::fromStdString(options.csv_path);
  const QString rate = options.rate ? QString::fromStdString(*options.rate) : QString();

  QApplication app(argc, argv);
  // As the program's main() has it: the server outlives the window's receive thread.
  skyvane::OverlayServer overlay({.port = 0});
  skyvane::TelemetryApp window;
  if (options.overlay) {
    if (const auto error = overlay.start()) {
      std::fprintf(stderr, "skyvane-livewindow: %s\n", error->message.c_str());
      return 3;
    }
    window.receive_tap = [&overlay](const skyvane::TelemetryUpdate& u) { overlay.publish(u); };
  }
  skyvane::windowload::FirstFrameProbe probe(&window);
  window.show();

  // After the first frame, as a pilot would: nothing of this is part of the start.
  if (skyvane::windowload::exit_at_first_frame()) {
    return QApplication::exec();
  }
  QTimer::singleShot(500, &window, [&] {
    window.port_var.set(QStringLiteral("0"));  // a free port from the system
    // A click moves the focus to the button, so no caret blinks in an entry.
    window.btn_listen->setFocus(Qt::MouseFocusReason);
    window.btn_listen->click();
    if (!window.listener.is_listening.load()) {
      std::fputs("skyvane-livewindow: the window does not listen\n", stderr);
      QApplication::exit(3);
      return;
    }
    // What choosing a file in the dialog does.
    window.log_path_var.set(csv_path);
    window.btn_log->setEnabled(true);
    if (!rate.isEmpty()) {
      auto* hz_selector = window.findChild<QComboBox*>(QStringLiteral("hz_selector"));
      hz_selector->setCurrentText(rate);
      window.choose_rate(hz_selector->currentText());
    }
    window.btn_log->click();
    if (!window.is_logging()) {
      std::fputs("skyvane-livewindow: the window does not record\n", stderr);
      QApplication::exit(3);
      return;
    }
    skyvane::windowload::report_line("ready", window.listener.bound_port());
    if (options.overlay) skyvane::windowload::report_line("overlay", overlay.port());
  });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  return skyvane::run_main(
      {"skyvane-livewindow", USAGE}, argc, argv, parse,
      [&](const Options& options) { return show_and_record(options, argc, argv); });
}
