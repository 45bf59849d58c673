#include "tools/record/record_options.h"

#include "skyvane_version.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace skyvane::record {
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

constexpr std::string_view WITH_VALUE[] = {"--ip", "--port", "--rate", "--count", "--duration"};

// The rates the window offers under the names typed here.
constexpr std::string_view RATES[] = {"1", "5", "10", "20", "50"};

bool takes_value(std::string_view name) {
  for (std::string_view n : WITH_VALUE) {
    if (n == name) return true;
  }
  return false;
}

std::optional<OptionsError> apply(RecordOptions& o, std::string_view name, std::string_view value) {
  auto bad = [&](const std::string& expected) {
    return OptionsError{std::string(name) + ": " + quoted(value) + " is not " + expected};
  };
  if (name == "--ip") {
    o.ip = value;  // even empty: the window binds every interface then
  } else if (name == "--port") {
    o.port = value;
  } else if (name == "--rate") {
    if (value == "max") {
      o.rate = RATE_UNLIMITED;
    } else {
      bool known = false;
      for (std::string_view r : RATES) known = known || r == value;
      if (!known) return bad("a rate (1, 5, 10, 20 or 50 rows a second, or max)");
      o.rate = value;
    }
  } else if (name == "--count") {
    const auto count = number<std::uint64_t>(value);
    if (!count || *count == 0) return bad("a count of rows (1 or more)");
    o.count = *count;
  } else if (name == "--duration") {
    const auto seconds = number<double>(value);
    if (!seconds || *seconds <= 0.0) return bad("a duration in seconds (above 0)");
    o.duration = *seconds;
  }
  return std::nullopt;
}

}  // namespace

std::variant<RecordOptions, OptionsError> parse_record_options(
    std::span<const std::string_view> args) {
  RecordOptions o;
  std::vector<std::string_view> files;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (options_ended || !arg.starts_with("-")) {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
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
  }
  if (o.help || o.version) return o;
  if (files.empty()) return OptionsError{"no CSV file to write given (see --help)"};
  if (files.size() > 1) {
    std::string all;
    for (std::string_view f : files) all += (all.empty() ? "" : ", ") + quoted(f);
    return OptionsError{"one CSV file to write, not " + std::to_string(files.size()) + ": " + all};
  }
  if (files.front().empty()) return OptionsError{"\"\" is not a file name"};
  o.file = files.front();
  return o;
}

std::string record_help_text() {
  return R"HELP(Usage: skyvane-record [OPTIONS] FILE.csv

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
  --rate RATE       rows a second at most: 1, 5, 10, 20 or 50, or "max" for a
                    row for every datagram, the window's "Max (Unlimited)"
                    (default 10).
  --count N         stop once N rows are written, exactly N (1 or more).
  --duration SECS   stop after this many seconds (above 0, fractions allowed).
                    Without either, it records until interrupted (Ctrl-C).
  -h, --help        show this help and exit.
  --version         show the program's version and exit.
  --                the next argument is the file, even if it starts with "-".

It prints one line saying where it listens and what it writes, and at the end
how many rows it wrote. On a terminal a progress line shows the rows written,
the datagrams received a second and the time so far. However it ends, the file
ends in a whole row.

Exit status:
  0  finished: the count or the duration was reached, or stopped by Ctrl-C or
     SIGTERM
  1  an unexpected failure
  2  the command line is wrong, or the port is not a whole number
  3  the address and port cannot be listened on (in use, no such address, or a
     port outside 0 to 65535)
  4  the CSV file cannot be created
)HELP";
}

std::string record_version_text() { return "skyvane-record " + std::string(VERSION) + "\n"; }

}  // namespace skyvane::record
