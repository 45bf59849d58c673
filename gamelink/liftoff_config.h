// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's telemetry configuration: where Liftoff keeps its per-user data, and the
// file there that tells it where to send its datagrams and which fields they hold.

#include <optional>
#include <string>
#include <string_view>

#include "gamelink/host_system.h"
#include "telemetry/whole_number.h"

namespace skyvane {

inline constexpr std::string_view CONFIG_FILE_NAME = "TelemetryConfiguration.json";

// The field groups the game sends, in the order of the datagram parse_packet reads.
inline constexpr std::string_view STREAM_FORMAT[] = {
    "Timestamp", "Position", "Attitude", "Velocity", "Gyro", "Input", "Battery", "MotorRPM"};

struct LiftoffConfigResult {
  bool success = false;
  // The finished text to show the user, line breaks included.
  std::string message;
};

// The game's per-user data directory in the system's own notation, or none on a
// system other than Windows, Linux and macOS, or when the home directory it lies in
// is unknown. On Linux the native directory if it exists, else the one the Steam
// client uses when installed as a Flatpak (not tested for existence).
std::optional<std::string> get_liftoff_config_dir(const HostSystem& host = host_system());

// The configuration document: two members, 2-space layout, ASCII only, `newline`
// between lines and none after the closing brace.
std::string liftoff_config_document(std::string_view ip, const WholeNumber& port,
                                    std::string_view newline);

// Writes the document for `ip` (already trimmed) and `port` into the game's data
// directory, which must exist and is never created. The whole file is replaced, or
// on failure left as it was.
LiftoffConfigResult write_liftoff_config(std::string_view ip, const WholeNumber& port,
                                         const HostSystem& host = host_system());

}  // namespace skyvane
