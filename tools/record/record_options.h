// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of skyvane-record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_code.h"
#include "overlay/overlay_server.h"
#include "recording/rates.h"
#include "telemetry/forward_target.h"

namespace skyvane::record {

// What the program's exit status says, beyond DONE (also stopped by Ctrl-C or
// SIGTERM), INTERNAL and USAGE (also a port that is no whole number).
namespace exit_code {
using namespace skyvane::exit_code;
inline constexpr int CANNOT_BIND = 3;    // the address and port cannot be listened on
inline constexpr int CANNOT_CREATE = 4;  // the CSV file cannot be created or written
}  // namespace exit_code

// The window's defaults: the address and port the game is configured to send to.
inline constexpr std::string_view DEFAULT_IP = "127.0.0.1";
inline constexpr std::string_view DEFAULT_PORT = "9001";

struct RecordOptions {
  std::string ip{DEFAULT_IP};            // as typed: the listener trims and resolves it
  std::string port{DEFAULT_PORT};        // as typed: the listener reads it as the window does
  std::string rate{DEFAULT_RATE};        // the recorder's rate text, RATE_UNLIMITED for "max"
  std::optional<std::uint64_t> count{};  // rows
  std::optional<double> duration{};      // seconds
  std::string file{};                    // the CSV file to write
  bool overlay = false;                  // serve the stream overlay
  std::uint16_t overlay_port = OverlayServer::DEFAULT_PORT;
  bool overlay_lan = false;                 // on every interface, with a token
  bool overlay_new_token = false;           // replace the kept LAN token
  std::optional<std::string> gates_file{};  // the course, for the overlay's lap timer
  std::vector<ForwardTarget> forward{};     // --forward and --forward-json, in order given
  bool help = false;
  bool version = false;  // print the program's name and version, nothing else
};

// Reads the arguments after the program name (cli/command_line.h).
std::variant<RecordOptions, OptionsError> parse_record_options(
    std::span<const std::string_view> args);

// What --help prints.
std::string record_help_text();

// The rates --rate takes besides "max", as the help and the messages list them:
// "1, 2, 5, 10, 20 or 50".
std::string record_rates_text();

}  // namespace skyvane::record
