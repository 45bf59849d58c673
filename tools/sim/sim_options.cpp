#include "tools/sim/sim_options.h"

#include "skyvane_version.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace skyvane::sim {
namespace {

template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The options that take a value, and those that do not.
constexpr std::string_view WITH_VALUE[] = {"--host",   "--port",  "--rate",     "--seed",
                                           "--replay", "--speed", "--duration", "--count"};

bool takes_value(std::string_view name) {
  for (std::string_view n : WITH_VALUE) {
    if (n == name) return true;
  }
  return false;
}

std::optional<OptionsError> apply(SimOptions& o, std::string_view name, std::string_view value) {
  auto bad = [&](const std::string& expected) {
    return OptionsError{std::string(name) + ": " + quoted(value) + " is not " + expected};
  };
  if (name == "--host") {
    if (value.empty()) return bad("an address");
    o.host = value;
  } else if (name == "--port") {
    const auto port = number<unsigned>(value);
    if (!port || *port < 1 || *port > 65535) return bad("a port (1 to 65535)");
    o.port = static_cast<std::uint16_t>(*port);
  } else if (name == "--rate") {
    const auto rate = number<double>(value);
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
      o.speed.reset();
    } else {
      std::string_view factor = value;
      if (!factor.empty() && (factor.back() == 'x' || factor.back() == 'X'))
        factor.remove_suffix(1);
      const auto speed = number<double>(factor);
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
    if (!count || *count == 0) return bad("a count of datagrams (1 or more)");
    o.count = *count;
  }
  return std::nullopt;
}

}  // namespace

std::variant<SimOptions, OptionsError> parse_sim_options(std::span<const std::string_view> args) {
  SimOptions o;
  std::vector<std::string_view> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    if (arg == "--quiet") {
      o.quiet = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (!takes_value(name)) {
      return OptionsError{"unknown option " + quoted(arg) + " (see --help)"};
    }
    if (!value) {
      if (i + 1 >= args.size()) return OptionsError{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (auto error = apply(o, name, *value)) return *error;
    given.push_back(name);
  }
  if (o.help || o.version) return o;
  auto was_given = [&](std::string_view name) {
    for (std::string_view g : given) {
      if (g == name) return true;
    }
    return false;
  };
  if (o.replay) {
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
  return o;
}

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

std::string sim_version_text() { return "skyvane-sim " + std::string(VERSION) + "\n"; }

}  // namespace skyvane::sim
