// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of skyvane-sim.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command_line.h"
#include "cli/exit_code.h"

namespace skyvane::sim {

// What the program's exit status says, beyond DONE (also stopped by Ctrl-C or
// SIGTERM), INTERNAL and USAGE.
namespace exit_code {
using namespace skyvane::exit_code;
inline constexpr int UNREADABLE = 3;       // the replay file cannot be read
inline constexpr int NOT_SKYVANE_CSV = 4;  // the replay file is not a Skyvane CSV
inline constexpr int NETWORK = 5;          // cannot resolve the host or send
}  // namespace exit_code

inline constexpr std::string_view DEFAULT_HOST = "127.0.0.1";
inline constexpr std::uint16_t DEFAULT_SIM_PORT = 9001;
// The game streams telemetry at about this rate.
inline constexpr double DEFAULT_RATE = 100.0;
inline constexpr double MAX_RATE = 10000.0;
inline constexpr double MIN_SPEED = 0.25;
inline constexpr double MAX_SPEED = 10.0;

struct SimOptions {
  std::string host{DEFAULT_HOST};
  std::uint16_t port = DEFAULT_SIM_PORT;
  double rate = DEFAULT_RATE;          // simulated flight: datagrams per second
  std::uint64_t seed = 1;              // simulated flight: which flight
  std::optional<std::string> replay;   // the CSV file to replay
  std::optional<double> speed = 1.0;   // replay speed factor; none: as fast as possible
  std::optional<double> duration;      // seconds
  std::optional<std::uint64_t> count;  // datagrams
  bool quiet = false;
  bool help = false;
  bool version = false;  // print the program's name and version, nothing else
};

// Reads the arguments after the program name (cli/command_line.h).
std::variant<SimOptions, OptionsError> parse_sim_options(std::span<const std::string_view> args);

// What --help prints.
std::string sim_help_text();

}  // namespace skyvane::sim
