// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of the live window, read before Qt starts: --help and --version
// need no display, and a wrong line is told as the other programs tell it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "overlay/overlay_server.h"
#include "telemetry/forward_target.h"

namespace skyvane {

struct WindowOptions {
  bool overlay = false;  // serve the stream overlay beside the window
  std::uint16_t overlay_port = OverlayOptions{}.port;
  bool overlay_lan = false;                 // on every interface, with a token
  bool overlay_new_token = false;           // replace the kept LAN token
  std::optional<std::string> gates_file{};  // the course, for the overlay's lap timer
  std::vector<ForwardTarget> forward{};     // --forward and --forward-json, in order given
  bool help = false;
  bool version = false;  // print the program's name and version, nothing else
};

// Reads the arguments after the program name (cli/command_line.h). Qt's standard
// options are taken and left for QApplication to read.
std::variant<WindowOptions, OptionsError> parse_window_options(
    std::span<const std::string_view> args);

// What --help prints (help2man makes the manual page of it).
std::string window_help_text();

}  // namespace skyvane
