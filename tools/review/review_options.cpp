#include "tools/review/review_options.h"

#include "skyvane_version.h"

#include "platform/utf8_path.h"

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
    if (name == "--gate" || name == "--gates") {
      if (!value) {
        if (i + 1 >= args.size()) return OptionsError{std::string(name) + " needs a value"};
        value = args[++i];
      }
      if (name == "--gates") {
        if (value->empty()) return OptionsError{"--gates needs a file name"};
        o.gates_file = std::string(*value);
        continue;
      }
      auto gate = parse_gate(*value);
      if (auto* bad = std::get_if<GateError>(&gate)) return OptionsError{"--gate " + bad->message};
      o.gates.push_back(std::get<Gate>(gate));
      continue;
    }
    if (name == "--compare") {
      if (value || i + 2 >= args.size()) {
        return OptionsError{"--compare takes two lap ids: --compare F.L F.L (e.g. 1.2 2.1)"};
      }
      std::pair<LapId, LapId> ids;
      for (LapId* id : {&ids.first, &ids.second}) {
        const std::string_view text = args[++i];
        const auto parsed = parse_lap_id(text);
        if (!parsed) {
          return OptionsError{"--compare \"" + std::string(text) +
                              "\": a lap is named F.L, its flight and lap from 1 (e.g. 2.3)"};
        }
        *id = *parsed;
      }
      o.compare = ids;
      continue;
    }
    if (value) return OptionsError{std::string(name) + " takes no value"};
    if (name == "--summary") {
      o.summary = true;
    } else if (name == "--laps") {
      o.laps = true;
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
  const int actions =
      int(o.summary) + int(o.laps) + int(o.compare.has_value()) + int(bool(o.report));
  if (actions > 1) {
    return OptionsError{"--summary, --laps, --compare and --report: one at a time"};
  }
  const bool printed = o.summary || o.laps || o.compare;
  if (o.json && !printed) return OptionsError{"--json goes with --summary, --laps or --compare"};
  if (!o.gates.empty() && o.gates_file) return OptionsError{"--gate and --gates: one or the other"};
  if (o.summary && (!o.gates.empty() || o.gates_file)) {
    return OptionsError{"--summary takes no gates; they go with --laps, --compare, --report"};
  }
  if (o.summary && !o.file) return OptionsError{"--summary needs a CSV file"};
  if (o.laps && !o.file) return OptionsError{"--laps needs a CSV file"};
  if (o.compare && !o.file) return OptionsError{"--compare needs a CSV file"};
  if (o.report && !o.file) return OptionsError{"--report needs a CSV file"};
  return o;
}

CourseSources course_sources(const ReviewOptions& options) {
  CourseSources sources;
  sources.gates = options.gates;
  if (options.gates_file) sources.gates_file = utf8_path(*options.gates_file);
  if (options.file) sources.recording = utf8_path(*options.file);
  return sources;
}

std::string review_help_text() {
  return R"(Usage: skyvane-review --summary [--json] FILE.csv
       skyvane-review --laps [--json] [GATES] FILE.csv
       skyvane-review --compare F.L F.L [--json] [GATES] FILE.csv
       skyvane-review [FILE.csv] [GATES] [--report OUT]

Looks back at a CSV file that Skyvane or skyvane-record wrote. The file is split
into flights where the game's clock goes back (a reset), as the live window does.
Without --summary, --laps, --compare or --report, opens the review window (on
FILE.csv if given).

  --summary       print one line of figures per flight: rows, sim time, duration,
                  distance flown, top speed, highest altitude, farthest distance
                  from the start, lowest voltage, charge used, mean throttle and
                  peak gyro rate; "-" where the flight has no finite cell for it
  --laps          print the laps flown around the course: one line per lap with
                  its time, sector times and top speed, the best lap marked, then
                  the best sectors and the theoretical best (their sum)
  --compare REF OTHER
                  set two laps side by side by the distance flown since the
                  start/finish line, the reference first; a lap is named F.L,
                  its flight and its lap within the flight, both from 1 (2.3 is
                  the third lap of the second flight); prints the time the other
                  lap is behind (+) or ahead (-) every 10 m
  --json          with --summary, --laps or --compare: JSON for programs, numbers
                  written so they read back exactly, null for none
  --report OUT    write the review to OUT without opening the window: a .pdf
                  has a page per flight (figures, track map, plots) and the laps,
                  a .png shows the first flight
  -h, --help      show this text
  --version       show the program's version

GATES, the course (lines on the ground, top-down, in the game's X and Z):
  --gate X1,Z1,X2,Z2
                  a gate from (X1, Z1) to (X2, Z2); the first --gate is the
                  start/finish line, the others are splits in the order flown
  --gates FILE.json
                  the gates saved by the window (File > Save gates)
  With neither, FILE.gates.json beside FILE.csv is used when it is there.

Exit status: 0 done, 1 unexpected failure, 2 wrong command line (or the window was
asked for; also no gates, bad gates or a lap that is not in the file), 3 the file
cannot be read, 4 the file is not a Skyvane CSV.
)";
}

std::string review_version_text() { return "skyvane-review " + std::string(VERSION) + "\n"; }

}  // namespace skyvane::review
