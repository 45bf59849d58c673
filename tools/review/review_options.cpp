#include "tools/review/review_options.h"

#include "skyvane_version.h"

namespace skyvane::review {

std::variant<ReviewOptions, OptionsError> parse_review_options(
    std::span<const std::string_view> args) {
  ReviewOptions o;
  bool options_end = false;
  auto take_file = [&](std::string_view arg) -> std::optional<OptionsError> {
    if (arg.empty()) return OptionsError{"an empty file name"};
    if (o.file) {
      return OptionsError{"one file at a time: \"" + *o.file + "\" and \"" + std::string(arg) +
                          "\""};
    }
    o.file = std::string(arg);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      if (auto bad = take_file(arg)) return *bad;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name == "--report") {
      if (!value) {
        if (i + 1 >= args.size()) return OptionsError{"--report needs a file name"};
        value = args[++i];
      }
      if (value->empty()) return OptionsError{"--report needs a file name"};
      o.report = std::string(*value);
      continue;
    }
    if (value) return OptionsError{std::string(name) + " takes no value"};
    if (name == "--summary") {
      o.summary = true;
    } else if (name == "--json") {
      o.json = true;
    } else if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else {
      return OptionsError{"unknown option " + std::string(name) + " (see --help)"};
    }
  }
  if (o.help || o.version) return o;
  if (o.json && !o.summary) return OptionsError{"--json goes with --summary"};
  if (o.summary && o.report) return OptionsError{"--summary and --report: one at a time"};
  if (o.summary && !o.file) return OptionsError{"--summary needs a CSV file"};
  if (o.report && !o.file) return OptionsError{"--report needs a CSV file"};
  return o;
}

std::string review_help_text() {
  return R"(Usage: skyvane-review --summary [--json] FILE.csv
       skyvane-review [FILE.csv] [--report OUT]

Looks back at a CSV file that Skyvane or skyvane-record wrote. The file is split
into flights where the game's clock goes back (a reset), as the live window does.
Without --summary or --report, opens the review window (on FILE.csv if given).

  --summary       print one line of figures per flight: rows, sim time, duration,
                  distance flown, top speed, highest altitude, farthest distance
                  from the start, lowest voltage, charge used, mean throttle and
                  peak gyro rate; "-" where the flight has no finite cell for it
  --json          with --summary: a JSON array of one object per flight, numbers
                  written so they read back exactly, null for none
  --report OUT    write the review to OUT without opening the window: a .pdf
                  has a page per flight (figures, track map, plots), a .png
                  shows the first flight
  -h, --help      show this text
  --version       show the program's version

Exit status: 0 done, 1 unexpected failure, 2 wrong command line (or the window was
asked for), 3 the file cannot be read, 4 the file is not a Skyvane CSV.
)";
}

std::string review_version_text() { return "skyvane-review " + std::string(VERSION) + "\n"; }

}  // namespace skyvane::review
