// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/record/record_options.h"

#include <vector>

#include "cli/number.h"
#include "overlay/overlay_options.h"

namespace skyvane::record {
namespace {

// The number beside each name is how many values follow it. A name added here needs its own branch
// in apply() as well, because a name that no branch there takes is passed on to
// add_forward_option().
constexpr KnownOption OPTIONS[] = {
    {"--ip", 1},
    {"--port", 1},
    {"--rate", 1},
    {"--count", 1},
    {"--duration", 1},
    {OVERLAY_SWITCH, 0},
    {OVERLAY_PORT_OPTION, 1},
    {OVERLAY_LAN_SWITCH, 0},
    {OVERLAY_GATES_OPTION, 1},
    {OVERLAY_NEW_TOKEN_SWITCH, 0},
    {FORWARD_OPTION, 1},
    {FORWARD_JSON_OPTION, 1},
};

// The window's rates under the names typed here: its numbers as they are, and "max"
// for the one without a limit.
bool is_rate_number(std::string_view text) {
  for (std::string_view rate : RATE_CHOICES) {
    // Text is compared, not value: "10" is a rate, while "10.0" and "010" are not. The window's
    // own text for the unlimited rate is passed over, so that "max" is the one way to ask for it.
    if (rate == text && rate != RATE_UNLIMITED) return true;
  }
  return false;
}

// Stores one option in `o`, or returns the message that refuses it. A plain field is overwritten,
// so a repeated --rate keeps the value applied last.
std::optional<OptionsError> apply(RecordOptions& o, const GivenOption& given) {
  const std::string_view name = given.name;
  const std::string_view value = given.value;
  // For example, "--count 0" is refused as `--count: "0" is not a count of rows (1 or more)`, so
  // each text passed in must read on after "is not".
  auto bad = [&](std::string_view expected) { return not_a(name, value, expected); };
  if (name == "--ip") {
    o.ip = value;  // even empty: the window binds every interface then
  } else if (name == "--port") {
    // Not checked here: a port such as "abc" gets through and is refused when run_record() starts
    // to listen, still with the USAGE status.
    o.port = value;
  } else if (name == "--rate") {
    // Turned into the recorder's own text, since run_record() hands `o.rate` to set_rate() as it
    // is and ends with INTERNAL, not USAGE, if that refuses it.
    if (value == "max") {
      o.rate = RATE_UNLIMITED;
    } else if (is_rate_number(value)) {
      o.rate = value;
    } else {
      return bad("a rate (" + record_rates_text() + " rows a second, or max)");
    }
  } else if (name == "--count") {
    const auto count = number<std::uint64_t>(value);
    // Zero is refused because run_record() stops once the rows reach the count, which 0 rows would
    // do before the first one is written.
    if (!count || *count == 0) return bad("a count of rows (1 or more)");
    o.count = *count;
  } else if (name == "--duration") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds <= 0.0) return bad("a duration in seconds (above 0)");
    o.duration = *seconds;
  } else if (name == OVERLAY_GATES_OPTION) {
    if (value.empty()) return bad("a gates file");
    o.gates_file = std::string(value);
  } else if (name == OVERLAY_SWITCH) {
    o.overlay = true;
  } else if (name == OVERLAY_PORT_OPTION) {
    const auto port = overlay_port_number(value);
    if (!port) return bad(OVERLAY_PORT_EXPECTED);
    o.overlay_port = *port;
  } else if (name == OVERLAY_LAN_SWITCH) {
    o.overlay_lan = true;
  } else if (name == OVERLAY_NEW_TOKEN_SWITCH) {
    o.overlay_new_token = true;
  } else if (auto error = add_forward_option(o.forward, name, value)) {
    // Reached for a name no branch above took, which of the names in OPTIONS leaves the two
    // forwarding options. The message arrives whole, so it is wrapped as it is and does not go
    // through bad().
    return OptionsError{std::move(*error)};
  }
  return std::nullopt;
}

// The overlay's options go with --overlay; the one positional is the file to write.
std::optional<OptionsError> fit(RecordOptions& o, const CommandLine& line) {
  // Needs every option applied first: `o.overlay` is final then, and an overlay option may stand
  // before --overlay on the line. The first one in the order typed is the one named.
  for (const GivenOption& given : line.options) {
    if (!o.overlay && needs_overlay_switch(given.name)) {
      return OptionsError{std::string(given.name) + " needs --overlay"};
    }
  }
  if (line.positionals.empty()) return OptionsError{"no CSV file to write given (see --help)"};
  const std::string_view file = line.positionals.front();
  if (file.empty()) return OptionsError{"\"\" is not a file name"};
  if (file == "-") {
    return OptionsError{"\"-\" is not a file name: the rows go to a file (./- names one called -)"};
  }
  o.file = file;
  return std::nullopt;
}

}  // namespace

// Built from RATE_CHOICES, so the message in apply() follows that list. The rates in the help text
// are typed out and have to be changed by hand.
std::string record_rates_text() {
  std::vector<std::string_view> numbers;
  for (std::string_view rate : RATE_CHOICES) {
    if (rate != RATE_UNLIMITED) numbers.push_back(rate);
  }
  std::string text;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // With six numbers, k from 1 to 4 puts ", " in front and k = 5 puts " or ", which gives "1, 2,
    // 5, 10, 20 or 50". A single number gets no separator.
    if (k > 0) text += k + 1 == numbers.size() ? " or " : ", ";
    text += numbers[k];
  }
  return text;
}

std::variant<RecordOptions, OptionsError> parse_record_options(
    std::span<const std::string_view> args) {
  return read_options<RecordOptions>(args, OPTIONS, 1, apply, fit);
}

std::string record_help_text() {
  std::string help = R"HELP(Usage: skyvane-record [OPTIONS] FILE.csv

Records the game's telemetry into a CSV file without the window: it listens for
the datagrams Liftoff sends (or skyvane-sim), and writes the same file, header
and rows, that Skyvane's "Start CSV Logging" writes at the same rate. It listens
first and creates the file only once the address and port are its own, so a port
in use never empties an earlier recording of that name. FILE.csv is created, or
emptied if it exists.

Options:
  --ip ADDRESS      the address to listen on: an IPv4 address, a host name, or
                    "" for every interface (default 127.0.0.1).
  --port PORT       the UDP port to listen on (default 9001), read as the window
                    reads it; 0 picks a free port, and the line printed at the
                    start says which.
  --rate RATE       rows a second at most, as the window offers them:
                    1, 2, 5, 10, 20 or 50, or "max" for a row for every
                    datagram, the window's "Max (Unlimited)" (default 10).
  --count N         stop once N rows are written, exactly N (1 or more).
  --duration SECS   stop after this many seconds (above 0, fractions allowed).
                    Without either, it records until interrupted (Ctrl-C).
)HELP";
  // Both texts continue the option list above, and the literal after them goes on with it, so each
  // piece has to end with a newline.
  help += OVERLAY_HELP;
  help += FORWARD_HELP;
  help += R"HELP(  -h, --help        show this help and exit.
  --version         show the program's version and exit.
  --                the next argument is the file, even if it starts with "-".

It prints one line saying where it listens and what it writes (with --overlay a
second one with the overlay's address, with --forward or --forward-json one
naming the targets), and at the end how many rows it wrote and, for each
forwarding target, how many datagrams were sent to it and how many failed. On a terminal a progress line shows the rows written,
the datagrams received a second and the time so far. However it ends, the file
ends in a whole row.

Exit status:
  0  finished: the count or the duration was reached, or stopped by Ctrl-C or
     SIGTERM
  1  an unexpected failure
  2  the command line is wrong, the port is not a whole number, the gates
     file cannot be read or is not a gates file, or a forwarding target's host
     cannot be resolved or is the address listened on
  3  the address and port cannot be listened on (in use, no such address, or a
     port outside 0 to 65535), or the overlay's port cannot be served on
  4  the CSV file cannot be created, or stopped taking rows while recording (a
     full disk, a file size limit, an I/O error): it ends on the last whole row
)HELP";
  return help;
}

}  // namespace skyvane::record
