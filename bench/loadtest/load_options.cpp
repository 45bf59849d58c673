// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/loadtest/load_options.h"

#include <algorithm>
#include <optional>

#include "cli/number.h"

namespace skyvane::loadtest {

namespace {

// The defaults named in this text repeat the initial values in LoadOptions by hand, so a change to
// one needs the other.
constexpr const char* USAGE = R"usage(usage: skyvane-loadtest [options]

Sends numbered telemetry datagrams over 127.0.0.1 to a minimal receive loop (the
ceiling) and to Skyvane's listener and recorder at "Max (Unlimited)", one after the
other, and checks every row written against the datagram sent.

  --quick               a smoke run of a few seconds (short trials, no long run)
  --rates=LIST          rates per second, comma separated; "max" is as fast as
                        possible (default 500,1000,10000,50000,max)
  --seconds=S           length of each fixed-rate trial (default 5)
  --search-steps=N      trials in each loss-free rate search, 0 for none (default 6)
  --search-seconds=S    length of each search trial (default 2)
  --soak-rate=R         rate of the long run on Skyvane (default 10000)
  --soak-seconds=S      length of the long run, 0 for none (default 60)
  --check-every=K       compare every K-th row cell by cell (default 1: all)
  --dir=PATH            write the CSV files there (default: a temporary directory)
  --keep-files          leave the CSV files behind
  --forward             also Skyvane passing every datagram on to two raw targets
                        and a JSON one on 127.0.0.1, searched in the same run
  --window              the window's figures instead: the real window on the
                        offscreen platform, idle and receiving while recording
  --window-seconds=S    length of each window measurement (default 10)
  --window-rate=R       datagrams per second while recording (default 500)
  -h, --help            show this help and exit
  --version             show the program's version and exit

Each option takes its value after "=" or after a space.
)usage";

// The number is how many values the option takes: 0 for a switch, 1 for one with a value. An
// option added here also needs a branch in apply() or an entry in FIGURES; without one it would be
// accepted and do nothing.
constexpr KnownOption OPTIONS[] = {
    {"--quick", 0},        {"--rates", 1},          {"--seconds", 1},
    {"--search-steps", 1}, {"--search-seconds", 1}, {"--soak-rate", 1},
    {"--soak-seconds", 1}, {"--check-every", 1},    {"--dir", 1},
    {"--keep-files", 0},   {"--window", 0},         {"--window-seconds", 1},
    {"--window-rate", 1},  {"--forward", 0},
};

// Rates a second, comma separated; "max" (0 here) is as fast as possible.
bool rate_list(std::string_view text, std::vector<double>& out) {
  // The list given replaces the default rates instead of adding to them. It also matters when
  // --quick has the same option applied a second time.
  out.clear();
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item == "max") {
      out.push_back(0);
    } else if (const auto rate = number<double>(item); rate && *rate > 0) {
      // A rate must be above 0 because 0 in the list already stands for "max"; a typed 0 is
      // therefore refused.
      out.push_back(*rate);
    } else {
      return false;
    }
    // For "500,max" the first pass takes "500" and leaves "max"; the second finds no comma, takes
    // "max" and leaves nothing, which ends the loop.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  // An empty text never enters the loop and is refused here, so a list that is accepted holds at
  // least one rate.
  return !out.empty();
}

// The options that set a duration or a rate: 0 or more (0 turns a search or the long
// run off).
struct Figure {
  std::string_view name;
  // A pointer to the member, so that one loop in apply() can check and store all of these options
  // alike.
  double LoadOptions::*field;
};
constexpr Figure FIGURES[] = {
    {"--seconds", &LoadOptions::seconds},
    {"--search-seconds", &LoadOptions::search_seconds},
    {"--soak-rate", &LoadOptions::soak_rate},
    {"--soak-seconds", &LoadOptions::soak_seconds},
    {"--window-seconds", &LoadOptions::window_seconds},
    {"--window-rate", &LoadOptions::window_rate},
};

// Applies one option to o, or returns an error that names the option, the value and what was
// expected; a refused value leaves its field as it was, except for --rates, which is filled while
// it is read.
std::optional<OptionsError> apply(LoadOptions& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  auto bad = [&](std::string_view expected) { return not_a(name, value, expected); };
  // The plain figures are tried first; a match returns from inside the loop, so the chain of names
  // below sees only the other options.
  for (const Figure& f : FIGURES) {
    if (f.name != name) continue;
    const auto figure = number<double>(value);
    if (!figure || *figure < 0) return bad("a number (0 or more)");
    o.*f.field = *figure;
    return std::nullopt;
  }
  if (name == "--keep-files") {
    o.keep_files = true;
  } else if (name == "--forward") {
    o.forward = true;
  } else if (name == "--window") {
    o.window = true;
  } else if (name == "--rates") {
    if (!rate_list(value, o.rates)) return bad("a list of rates (e.g. 500,1000,max)");
  } else if (name == "--dir") {
    if (value.empty()) return bad("a directory");
    o.dir = std::string(value);
  } else if (name == "--search-steps") {
    const auto steps = number<int>(value);
    if (!steps || *steps < 0) return bad("a number of trials (0 or more)");
    o.search_steps = *steps;
  } else if (name == "--check-every") {
    const auto every = number<std::uint64_t>(value);
    // 0 is refused here, unlike in the options where it means "none": there is no every 0th row to
    // compare.
    if (!every || *every == 0) return bad("a row count (1 or more)");
    o.check_every = *every;
  }
  return std::nullopt;  // --quick: see parse_load_options()
}

}  // namespace

const char* load_usage() { return USAGE; }

std::variant<LoadOptions, OptionsError> parse_load_options(std::span<const std::string_view> args) {
  // --quick changes the defaults, and the options given change those wherever --quick
  // stands: so it goes first and the others again over it.
  auto quick_first = [](LoadOptions& o, const CommandLine& line) -> std::optional<OptionsError> {
    // Searches by the option's name alone, so --quick is found at any place in the line.
    const auto quick =
        std::ranges::find(line.options, std::string_view("--quick"), &GivenOption::name);
    if (quick == line.options.end()) return std::nullopt;
    // The last 0 is "max". Fields not set here, such as soak_rate and window_rate, keep their
    // usual defaults.
    o.rates = {1000, 10000, 0};
    o.seconds = 0.5;
    o.search_steps = 2;
    o.search_seconds = 0.3;
    o.soak_seconds = 0;
    o.window_seconds = 1.0;
    // With "--seconds=2 --quick" the line above has just set 0.5, and this pass puts the 2 back;
    // "--quick --seconds=2" gives the same. Coming to --quick itself, apply() changes nothing.
    for (const GivenOption& given : line.options) (void)apply(o, given);  // read once already
    return std::nullopt;
  };
  return read_options<LoadOptions>(args, OPTIONS, 0, apply, quick_first);
}

}  // namespace skyvane::loadtest
