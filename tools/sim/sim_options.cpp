// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/sim_options.h"

#include "cli/number.h"

namespace skyvane::sim {
namespace {

// Turns the command line of skyvane-sim into a SimOptions and supplies its help text.
// parse_sim_options hands the table, apply and fit to read_options: apply checks one option's
// value and stores it, while fit looks at the options together and refuses combinations that make
// no sense. Both report trouble by returning an OptionsError and return nothing when all is well.
// An option that is not given leaves its field at the default from SimOptions. A new option needs
// a row in this table, a branch in apply and a paragraph in the help.
constexpr KnownOption OPTIONS[] = {
    {"--host", 1},  {"--port", 1},     {"--rate", 1},  {"--seed", 1},  {"--replay", 1},
    {"--speed", 1}, {"--duration", 1}, {"--count", 1}, {"--quiet", 0},
};

// Each branch tests the value before it writes to `o`, so a refused value leaves the field as it
// was. A name without a branch falls through to the end and counts as accepted, with nothing
// stored.
std::optional<OptionsError> apply(SimOptions& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  auto bad = [&](std::string_view expected) { return not_a(name, value, expected); };
  if (name == "--host") {
    if (value.empty()) return bad("an address");
    o.host = value;
  } else if (name == "--port") {
    // Parsed wider than the 16-bit field so that the range test sees the real number. 70000 is
    // refused here; cast first, it would wrap to 4464 and pass.
    const auto port = number<unsigned>(value);
    if (!port || *port < 1 || *port > 65535) return bad("a port (1 to 65535)");
    o.port = static_cast<std::uint16_t>(*port);
  } else if (name == "--rate") {
    const auto rate = number<double>(value);
    // Zero has to be refused because the flight divides by the rate to get its period. The message
    // spells out the limit by hand, so it must change along with MAX_RATE.
    if (!rate || *rate <= 0.0 || *rate > MAX_RATE) {
      return bad("a rate in datagrams per second (above 0, at most 10000)");
    }
    o.rate = *rate;
  } else if (name == "--seed") {
    const auto seed = number<std::uint64_t>(value);
    if (!seed) return bad("a seed (a whole number, 0 or more)");
    o.seed = *seed;
  } else if (name == "--replay") {
    if (value.empty()) return bad("a file name");
    o.replay = std::string(value);
  } else if (name == "--speed") {
    if (value == "max") {
      // An empty `speed` means no pacing at all, which differs from the default of 1.0.
      o.speed.reset();
    } else {
      std::string_view factor = value;
      // One trailing x is dropped, so "2x" and "2" both give 2. The test for empty comes first
      // because back() on an empty view is undefined. A lone "x" leaves an empty text for number
      // to judge.
      if (!factor.empty() && (factor.back() == 'x' || factor.back() == 'X'))
        factor.remove_suffix(1);
      const auto speed = number<double>(factor);
      // Both ends are allowed: 0.25 and 10 pass, 0.2 and 10.5 do not. The lower bound also keeps
      // zero out, by which the replay would divide its gaps.
      if (!speed || *speed < MIN_SPEED || *speed > MAX_SPEED) {
        return bad("a speed factor (0.25 to 10, or max)");
      }
      o.speed = *speed;
    }
  } else if (name == "--duration") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds <= 0.0) return bad("a duration in seconds (above 0)");
    o.duration = *seconds;
  } else if (name == "--count") {
    const auto count = number<std::uint64_t>(value);
    // Zero is refused, so a count that is present lets at least one datagram through.
    if (!count || *count == 0) return bad("a count of datagrams (1 or more)");
    o.count = *count;
  } else if (name == "--quiet") {
    o.quiet = true;
  }
  return std::nullopt;
}

// A replay keeps the file's own pace, so the simulated flight's options do not go with it.
std::optional<OptionsError> fit(const SimOptions& o, const CommandLine& line) {
  // Looks at what was typed, not at the values: "--rate 100" equals the default, so SimOptions
  // alone could not show that it was given.
  auto was_given = [&](std::string_view name) {
    for (const GivenOption& g : line.options) {
      if (g.name == name) return true;
    }
    return false;
  };
  if (o.replay) {
    // The first conflict in this order is the one reported: with both --rate and --seed beside
    // --replay, the message names --rate.
    for (std::string_view flight_only : {"--rate", "--seed"}) {
      if (was_given(flight_only)) {
        return OptionsError{std::string(flight_only) +
                            " belongs to the simulated flight; a replay follows the file's "
                            "SimTime (use --speed)"};
      }
    }
  } else if (was_given("--speed")) {
    return OptionsError{"--speed belongs to --replay"};
  }
  return std::nullopt;
}

}  // namespace

std::variant<SimOptions, OptionsError> parse_sim_options(std::span<const std::string_view> args) {
  return read_options<SimOptions>(args, OPTIONS, 0, apply, fit);
}

// The defaults and limits in this text are typed in by hand, not taken from the constants in the
// header, so a change to DEFAULT_SIM_PORT, MAX_RATE or the speed bounds must be repeated here.
std::string sim_help_text() {
  return R"HELP(Usage: skyvane-sim [OPTIONS]
       skyvane-sim --replay FILE.csv [OPTIONS]

Sends telemetry datagrams over UDP as the game Liftoff does (97 bytes each), so
that Skyvane can be tried without the game, or a recorded flight watched again.
Start Skyvane, press "Start UDP Listener", and run this beside it.

Without --replay it flies a simulated race: it takes off, flies laps of a course
at racing speed with climbs and dives, and now and then crashes; the reset that
follows starts the simulation time again from 0, as the game does. The same
--seed gives the same flight.

With --replay it reads a CSV file that Skyvane recorded and sends one datagram per
row, spaced as the SimTime column says. A recording of the replay at
"Max (Unlimited)" holds the same values as the file.

Options:
  --host ADDRESS    IPv4 address or host name to send to (default 127.0.0.1).
                    Datagrams go to this address and nowhere else.
  --port PORT       UDP port to send to, 1 to 65535 (default 9001).
  --rate HZ         simulated flight: datagrams per second, above 0 and at most
                    10000 (default 100, about what the game sends).
  --seed N          simulated flight: which flight to fly, a whole number
                    (default 1).
  --replay FILE     replay this Skyvane CSV file instead of a simulated flight.
  --speed FACTOR    replay: 0.25 to 10 times as fast as recorded (default 1;
                    "2" and "2x" mean the same), or "max" to send as fast as
                    possible (a listener may then drop some datagrams).
  --duration SECS   stop after this many seconds.
  --count N         stop after N datagrams.
                    Without either, a simulated flight runs until interrupted
                    (Ctrl-C) and a replay until the end of its file.
  --quiet           no progress line (it is shown only on a terminal anyway).
  -h, --help        show this help and exit.
  --version         show the program's version and exit.

Exit status:
  0  finished: the count, the duration or the end of the file was reached, or
     stopped by Ctrl-C or SIGTERM
  1  an unexpected failure
  2  the command line is wrong
  3  the replay file cannot be read
  4  the replay file is not a Skyvane CSV: the message names the line and what
     is wrong there (header, a cell that is not a number, a short or long row)
  5  the host cannot be resolved, or a datagram cannot be sent
)HELP";
}

}  // namespace skyvane::sim
