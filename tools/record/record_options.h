#pragma once
// The command line of skyvane-record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "recording/csv_recorder.h"

namespace skyvane::record {

// What the program's exit status says.
namespace exit_code {
inline constexpr int DONE = 0;           // finished, or stopped by Ctrl-C / SIGTERM
inline constexpr int INTERNAL = 1;       // an unexpected failure
inline constexpr int USAGE = 2;          // the command line is wrong, or the port is no number
inline constexpr int CANNOT_BIND = 3;    // the address and port cannot be listened on
inline constexpr int CANNOT_CREATE = 4;  // the CSV file cannot be created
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
  bool help = false;
  bool version = false;  // print the program's name and version, nothing else
};

struct OptionsError {
  std::string message;
};

// Reads the arguments after the program name. "--name value" and "--name=value" are
// both accepted; "--" ends the options, so a file name may start with "-".
std::variant<RecordOptions, OptionsError> parse_record_options(
    std::span<const std::string_view> args);

// What --help prints.
std::string record_help_text();

// What --version prints: "skyvane-record " and the version, one line.
std::string record_version_text();

}  // namespace skyvane::record
