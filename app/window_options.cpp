// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_options.h"

#include <array>

#include "overlay/overlay_options.h"

namespace skyvane {
namespace {

// Qt's own options, as QGuiApplication and QApplication document them (on X11 also
// -display and -geometry): the walker checks their shape, and QApplication, which gets
// the whole line, reads them.
constexpr KnownOption QT_OPTIONS[] = {
    {"-platform", 1},        {"-platformpluginpath", 1},
    {"-platformtheme", 1},   {"-plugin", 1},
    {"-qwindowgeometry", 1}, {"-qwindowicon", 1},
    {"-qwindowtitle", 1},    {"-reverse", 0},
    {"-session", 1},         {"-style", 1},
    {"-stylesheet", 1},      {"-widgetcount", 0},
    {"-display", 1},         {"-geometry", 1},
};

// The number beside each name is how many values follow it. A name added here also needs a branch
// in apply(), or it falls through to add_forward_option().
constexpr KnownOption OWN_OPTIONS[] = {
    {OVERLAY_SWITCH, 0},       {OVERLAY_PORT_OPTION, 1},      {OVERLAY_LAN_SWITCH, 0},
    {OVERLAY_GATES_OPTION, 1}, {OVERLAY_NEW_TOKEN_SWITCH, 0}, {FORWARD_OPTION, 1},
    {FORWARD_JSON_OPTION, 1},
};

// Built at compile time by a lambda called on the spot. The array's size comes from both tables,
// so a new entry in either needs no count changed here.
constexpr auto OPTIONS = [] {
  std::array<KnownOption, std::size(OWN_OPTIONS) + std::size(QT_OPTIONS)> all{};
  std::size_t k = 0;
  // k runs on through both loops: the 7 own options fill slots 0 to 6 and Qt's 14 fill slots 7 to
  // 20, which leaves no empty entry.
  for (const KnownOption& o : OWN_OPTIONS) all[k++] = o;
  for (const KnownOption& o : QT_OPTIONS) all[k++] = o;
  return all;
}();

// Folds one given option into o and returns an error only when its value is refused. A repeated
// port or gates file replaces the earlier one, and a repeated switch changes nothing.
std::optional<OptionsError> apply(WindowOptions& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  if (name == OVERLAY_SWITCH) {
    o.overlay = true;
  } else if (name == OVERLAY_PORT_OPTION) {
    const auto port = overlay_port_number(value);
    // A refused value leaves overlay_port as it was, at its default or at an earlier valid port.
    if (!port) return not_a(name, value, OVERLAY_PORT_EXPECTED);
    o.overlay_port = *port;
  } else if (name == OVERLAY_LAN_SWITCH) {
    o.overlay_lan = true;
  } else if (name == OVERLAY_NEW_TOKEN_SWITCH) {
    o.overlay_new_token = true;
  } else if (name == OVERLAY_GATES_OPTION) {
    // Only an empty name is refused here. The file itself is read later, in open_window(), which
    // reports a bad one before QApplication is made.
    if (value.empty()) return not_a(name, value, "a gates file");
    o.gates_file = std::string(value);
  } else if (auto error = add_forward_option(o.forward, name, value)) {
    // Reached only when add_forward_option() returned a message; without one, control drops to the
    // plain success below.
    return OptionsError{std::move(*error)};
  }
  return std::nullopt;
}

// The overlay's options go with --overlay, as skyvane-record has them.
std::optional<OptionsError> fit(const WindowOptions& o, const CommandLine& line) {
  // Walks the options as given, not the fields of o: a port given with its default value leaves o
  // looking untouched, yet still needs the overlay switch. Checking here and not in apply() lets
  // that switch come after the options that depend on it.
  for (const GivenOption& given : line.options) {
    if (!o.overlay && needs_overlay_switch(given.name)) {
      return OptionsError{std::string(given.name) + " needs " + std::string(OVERLAY_SWITCH)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<WindowOptions, OptionsError> parse_window_options(
    std::span<const std::string_view> args) {
  return read_options<WindowOptions>(args, OPTIONS, 0, apply, fit);
}

std::string window_help_text() {
  // The defaults quoted in this text repeat DEFAULT_IP and DEFAULT_PORT of app/telemetry_app.h by
  // hand, so they must be changed together.
  std::string help = R"HELP(Usage: skyvane [OPTIONS]

Opens Skyvane's live telemetry window for the drone-racing simulator Liftoff. It
runs beside the game: "Auto-Configure Liftoff Game" writes the game's telemetry
configuration for the address and port shown (default 127.0.0.1 and 9001),
"Start UDP Listener" listens for the game's datagrams and shows the newest values
live (speed, distance from the start point, position, attitude, gyro rates,
battery, motor speeds and the four sticks), and "Select Log CSV..." and "Start
CSV Logging" record them into a CSV file at the rate chosen. It sends nothing
over the network but the overlay's pages with --overlay and the telemetry to the
targets of --forward and --forward-json, and keeps no settings of its own.

Options:
)HELP";
  help += OVERLAY_HELP;
  help += FORWARD_HELP;
  // The Qt names below are typed out, not taken from QT_OPTIONS, so a change to that table needs
  // one here too. Status 2 for a gates file or forwarding target answers to the early returns in
  // open_window().
  help += R"HELP(  -h, --help        show this help and exit.
  --version         show the program's version and exit.

Qt's standard options are taken too, each with its value after a space: -platform
NAME, -platformpluginpath DIR, -platformtheme NAME, -plugin NAME,
-qwindowgeometry GEOMETRY, -qwindowicon FILE, -qwindowtitle TITLE, -reverse,
-session ID, -style NAME, -stylesheet FILE, -widgetcount, and on X11 -display
DISPLAY and -geometry GEOMETRY.

With --overlay the overlay's address is printed on the standard output (with
--overlay-lan also the address for other machines). When its port cannot be
served the window says so in a box and works without the overlay. With
--forward or --forward-json the targets are printed on the standard output
when the window opens, and what each was sent, and how many sends failed, on
the standard error when it closes.

Files:
  ~/.config/unity3d/LuGus Studios/Liftoff/TelemetryConfiguration.json
                    the game's telemetry configuration on Linux, written by
                    "Auto-Configure Liftoff Game".

Exit status:
  0  the window was closed
  1  an unexpected failure
  2  the command line is wrong, the gates file cannot be read or is not a
     gates file, or a forwarding target's host cannot be resolved
)HELP";
  return help;
}

}  // namespace skyvane
