// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the received telemetry is passed on to: the pilot's other programs (a motion
// seat, SimHub, a plotter), each at a HOST:PORT of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyvane {

inline constexpr std::string_view FORWARD_OPTION = "--forward";
inline constexpr std::string_view FORWARD_JSON_OPTION = "--forward-json";

// The help's lines for the two options, each indented by two spaces.
inline constexpr std::string_view FORWARD_HELP =
    R"(  --forward HOST:PORT
                    pass every datagram received on to HOST:PORT unchanged, in
                    the order received, also those of the wrong length: the game
                    points at Skyvane, and another program (SimHub, a motion seat)
                    listens on PORT. May be given several times. An IPv6 address
                    goes in brackets: [::1]:20777.
  --forward-json HOST:PORT
                    send each telemetry datagram to HOST:PORT as one JSON object
                    with the overlay's keys (sim_time, throttle, yaw, pitch, roll,
                    speed_mps, altitude_m, battery_v, battery_pct,
                    distance_to_start_m), for PlotJuggler or SimHub's UDP
                    connector. May be given several times.
                    Forwarding never holds up receiving or recording: a datagram
                    it cannot pass on at once (it fell behind, or the target is
                    down or refuses) is counted as failed, and the counts are
                    printed at the end.
)";

// What a target is sent: the datagram as it came, or its values as JSON.
enum class ForwardKind { Raw, Json };

// A target as typed, checked for its shape but not resolved yet.
struct ForwardTarget {
  ForwardKind kind = ForwardKind::Raw;
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = 0;

  // HOST:PORT as the pilot reads it back, IPv6 in brackets.
  std::string text() const;
};

// Reads HOST:PORT ("127.0.0.1:20777", "localhost:9999", "[::1]:20777"). On a wrong
// text, the reason in words, e.g. "no port after the host".
struct ForwardAddressError {
  std::string reason;
};
std::optional<ForwardTarget> parse_forward_address(std::string_view text,
                                                   ForwardAddressError* error = nullptr);

// Takes one --forward or --forward-json option into `targets`; on a wrong value, the
// whole message: `--forward: "X" is not HOST:PORT (reason)`. Other names are ignored.
std::optional<std::string> add_forward_option(std::vector<ForwardTarget>& targets,
                                              std::string_view name, std::string_view value);

// "raw" or "JSON", as the start and end lines name what a target gets.
std::string_view forward_kind_name(ForwardKind kind);

}  // namespace skyvane
