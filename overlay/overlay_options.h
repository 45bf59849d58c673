// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay's options as the window and skyvane-record both take them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/gate.h"

namespace skyvane {

inline constexpr std::string_view OVERLAY_SWITCH = "--overlay";
inline constexpr std::string_view OVERLAY_PORT_OPTION = "--overlay-port";
inline constexpr std::string_view OVERLAY_LAN_SWITCH = "--overlay-lan";
inline constexpr std::string_view OVERLAY_GATES_OPTION = "--gates";
inline constexpr std::string_view OVERLAY_NEW_TOKEN_SWITCH = "--overlay-new-token";

// Whether an option is one of the overlay's own, which go with --overlay.
bool needs_overlay_switch(std::string_view option);

// What --overlay-port is refused with: `--overlay-port: "X" is not ` + this.
inline constexpr std::string_view OVERLAY_PORT_EXPECTED = "a TCP port (0 to 65535)";

// The help's lines for the overlay's options, each indented by two spaces.
inline constexpr std::string_view OVERLAY_HELP =
    R"(  --overlay         serve a stream overlay for OBS's browser source: the sticks,
                    speed, altitude and battery as pages at http://127.0.0.1:8765/
                    (also /sticks, /speed and /laps), fed over a WebSocket at /ws.
                    Only requests to 127.0.0.1, localhost or [::1] (where the
                    system has IPv6) are answered.
  --overlay-port N  the overlay's TCP port (default 8765; 0 picks a free one).
  --overlay-lan     serve the overlay on every interface, for a browser on another
                    machine; every URL then needs the token printed at the start
                    (?token=...), which is kept in the settings folder and stays
                    the same from one start to the next.
  --overlay-new-token
                    replace the kept LAN token with a new one (every URL on
                    another machine then needs the new one).
  --gates FILE.gates.json
                    the course's gates (as the review saves them): the overlay
                    then shows the lap timer, its laps timed as the review times
                    them in the recording.
)";

// A port typed for the overlay: decimal digits only, 0 to 65535.
std::optional<std::uint16_t> overlay_port_number(std::string_view text);

// The gates file --gates names (UTF-8), or what is wrong with it, the file's name first.
std::variant<GateSet, std::string> read_overlay_gates(std::string_view file);

}  // namespace skyvane
