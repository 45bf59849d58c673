// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/review_options.h"

#include <charconv>
#include <cmath>

#include "platform/utf8_path.h"

namespace skyvane::review {
namespace {

// Turns the command line of skyvane-review into a ReviewOptions or a single error message. The
// table gives each option and how many values it takes; apply() checks and stores one option by
// its own value, and fit() checks which options go together, takes the file name and fills in the
// default reference of --coach. fit() relies on every option being stored already, so checks
// across options belong there and not in apply(). Afterwards course_sources() and
// compare_with_sources() turn the result into the places the gates may come from.
constexpr KnownOption OPTIONS[] = {
    {"--summary", 0},   {"--laps", 0},         {"--json", 0},
    {"--compare", 2},   {"--compare-with", 1}, {"--report", 1},
    {"--gate", 1},      {"--gates", 1},        {"--library", 1},
    {"--course", 1},    {"--export-lap", 1},   {"--out", 1},
    {"--video", 1},     {"--at", 1},           {"--sync-video", 1},
    {"--coach", 1},     {"--against", 1},      {"--render-overlay", 1},
    {"--size", 1},      {"--fps", 1},          {"--look", 1},
    {"--subtitles", 1},
};

// This and the three texts below tell the user what was expected when a value is refused, so they
// must change together with the parsers that do the refusing.
constexpr std::string_view SIZE = "a size WxH of even numbers (e.g. 1920x1080 or 1280x720)";

constexpr std::string_view AT = "a time SECONDS or F:SECONDS, F a flight from 1 (e.g. 2:12.5)";

// Shared by --export-lap, --coach and both values of --compare, which all go through
// parse_lap_id().
constexpr std::string_view LAP = "a lap F.L, its flight and lap from 1 (e.g. 2.3)";

constexpr std::string_view AGAINST = "pb, session, theoretical or a lap F.L (e.g. 2.3)";

// Looks at one option without regard to the others; an error returned here names the option and
// quotes the value. Texts are copied into strings of their own, so the options do not lean on the
// argument text.
std::optional<OptionsError> apply(ReviewOptions& o, const GivenOption& given) {
  const std::string_view name = given.name;
  if (name == "--summary") {
    o.summary = true;
  } else if (name == "--laps") {
    o.laps = true;
  } else if (name == "--json") {
    o.json = true;
  } else if (name == "--report") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.report = std::string(given.value);
  } else if (name == "--compare-with") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.compare_with = std::string(given.value);
  } else if (name == "--library") {
    if (given.value.empty()) return not_a(name, given.value, "a folder");
    o.library = std::string(given.value);
  } else if (name == "--course") {
    if (given.value.empty()) return not_a(name, given.value, "a course's name");
    o.course = std::string(given.value);
  } else if (name == "--gates") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.gates_file = std::string(given.value);
  } else if (name == "--gate") {
    // The gate's own message quotes the text and says what is wrong with it.
    auto gate = parse_gate(given.value);
    if (auto* bad = std::get_if<GateError>(&gate)) return OptionsError{"--gate: " + bad->message};
    // Appended, where the other options assign, so --gate can be repeated. The order given is kept
    // because the first gate is the start/finish line and the others are splits in the order
    // flown.
    o.gates.push_back(std::get<Gate>(gate));
  } else if (name == "--out") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.out = std::string(given.value);
  } else if (name == "--video") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.video = std::string(given.value);
  } else if (name == "--at") {
    const auto at = parse_cursor_at(given.value);
    if (!at) return not_a(name, given.value, AT);
    o.at = *at;
  } else if (name == "--export-lap") {
    const auto lap = parse_lap_id(given.value);
    if (!lap) return not_a(name, given.value, LAP);
    o.export_lap = *lap;
  } else if (name == "--coach") {
    const auto lap = parse_lap_id(given.value);
    if (!lap) return not_a(name, given.value, LAP);
    o.coach = *lap;
  } else if (name == "--against") {
    const auto against = parse_coach_against(given.value);
    // Whether a personal best can be had depends on --library, so that is left to fit().
    if (!against) return not_a(name, given.value, AGAINST);
    o.against = *against;
  } else if (name == "--sync-video") {
    if (given.value.empty()) return not_a(name, given.value, "a video file");
    o.sync_video = std::string(given.value);
  } else if (name == "--render-overlay") {
    const auto range = parse_overlay_range(given.value);
    if (!range) return not_a(name, given.value, OVERLAY_RANGE_EXPECTED);
    o.render_overlay = *range;
  } else if (name == "--size") {
    const auto size = parse_video_size(given.value);
    if (!size) return not_a(name, given.value, SIZE);
    // Both sides come from one parsed pair, so a refused size changes neither.
    o.width = size->first;
    o.height = size->second;
  } else if (name == "--fps") {
    // Compared as text, so "030" or "60.0" is refused. After this line only the two values remain,
    // and the next one just tells them apart.
    if (given.value != "30" && given.value != "60") return not_a(name, given.value, "30 or 60");
    o.fps = given.value == "30" ? 30 : 60;
  } else if (name == "--look") {
    // The page's URL parameters, with or without the page's address before them.
    const auto query = given.value.find('?');
    // Everything after the first '?' is kept: "page?units=mph" gives "units=mph", and "units=mph"
    // without a '?' is kept whole. An empty value is accepted and counts as given.
    o.look =
        std::string(query == std::string_view::npos ? given.value : given.value.substr(query + 1));
  } else if (name == "--subtitles") {
    if (given.value.empty()) return not_a(name, given.value, "a file name");
    o.subtitles = std::string(given.value);
  } else if (name == "--compare") {
    // The first value is the reference, the second the lap set against it. Each is checked on its
    // own so that the error quotes the one that is wrong.
    const auto reference = parse_lap_id(given.value);
    if (!reference) return not_a(name, given.value, LAP);
    const auto other = parse_lap_id(given.second);
    if (!other) return not_a(name, given.second, LAP);
    o.compare = std::pair{*reference, *other};
  }
  // No value means no error. A name that is in OPTIONS but has no branch above would also end here
  // and do nothing, so a new option needs both.
  return std::nullopt;
}

// Which options go together, and the one positional: the recording.
std::optional<OptionsError> fit(ReviewOptions& o, const CommandLine& line) {
  // No file is no error yet: the plain window and --library work without one, and the checks below
  // ask for it where an action needs it.
  if (!line.positionals.empty()) {
    if (line.positionals.front().empty()) return OptionsError{"\"\" is not a file name"};
    o.file = std::string(line.positionals.front());
  }
  // Settled first and returned from, so the rules further down need not think of --sync-video.
  if (o.sync_video) {
    // The sync looks at the two files alone: no course, no other action.
    if (o.summary || o.laps || o.compare || o.report || o.compare_with || !o.gates.empty() ||
        o.gates_file || o.export_lap || o.library || o.course || o.out || o.video || o.at ||
        o.coach || o.against || o.render_overlay || o.subtitles) {
      return OptionsError{"--sync-video takes only FILE.csv and --json"};
    }
    if (!o.file) return OptionsError{"--sync-video needs a CSV file"};
    return std::nullopt;
  }
  // Size and frame rate always hold a value, so they count as given when they differ from the
  // defaults: 1280x720 does, 1920x1080 does not. The numbers here must stay equal to the defaults
  // in ReviewOptions.
  const bool sized = o.width != 1920 || o.height != 1080 || o.fps != 30 || o.look;
  if (o.render_overlay || o.subtitles) {
    // An export of its own: the recording, its course and its video.
    const char* which = o.render_overlay ? "--render-overlay" : "--subtitles";
    // When both exports are given, `which` is --render-overlay and the last condition refuses the
    // pair.
    if (o.summary || o.laps || o.compare || o.report || o.compare_with || o.export_lap ||
        o.library || o.course || o.at || o.json || o.coach || o.against ||
        (o.render_overlay && o.subtitles)) {
      return OptionsError{std::string(which) + " takes only FILE.csv, GATES, --video" +
                          (o.render_overlay ? ", --out, --size, --fps and --look" : "")};
    }
    // --out, --size, --fps and --look belong to the video only; the subtitles carry their file
    // name in the option itself.
    if (o.subtitles && (o.out || sized)) {
      return OptionsError{"--subtitles takes only FILE.csv, GATES and --video"};
    }
    // run_render_overlay() reads --out without a check, so this line is what guarantees it.
    if (o.render_overlay && !o.out) return OptionsError{"--render-overlay needs --out FILE"};
    if (!o.gates.empty() && o.gates_file)
      return OptionsError{"--gate and --gates: one or the other"};
    if (!o.file) return OptionsError{std::string(which) + " needs a CSV file"};
    // Leaves before the general rules, which would otherwise refuse the video's --out for want of
    // --export-lap.
    return std::nullopt;
  }
  // Both exports have returned by now, so a size, frame rate or look has nothing left to apply to.
  if (sized) return OptionsError{"--size, --fps and --look go with --render-overlay"};
  if (o.course && !o.library) return OptionsError{"--course goes with --library"};
  // Must stand before the default is filled in below, while `against` still means that the user
  // gave it.
  if (o.against && !o.coach) return OptionsError{"--against goes with --coach"};
  // --coach 2.3 alone is set against the best lap of the session; with --library DIR it is set
  // against the personal best. From here on a given --coach has a reference.
  if (o.coach && !o.against) {
    o.against = CoachAgainst{
        o.library ? CoachAgainst::Kind::PersonalBest : CoachAgainst::Kind::Session, {}};
  }
  // Can only refuse a "pb" that was typed, since the default above picks the personal best only
  // when there is a library.
  if (o.against && o.against->kind == CoachAgainst::Kind::PersonalBest && !o.library) {
    return OptionsError{"--against pb needs --library DIR, the folder the personal best is in"};
  }
  if (o.out && !o.export_lap)
    return OptionsError{"--out goes with --export-lap or --render-overlay"};
  // The library has three uses. With --report or --coach it only helps another action, so control
  // goes on to that action's checks; on its own it is the action and is settled in the last
  // branch.
  if (o.library && o.report) {
    // A report of one recording of the library, on the course the library found for it;
    // the usual checks of --report follow.
    if (o.course) return OptionsError{"--report takes no --course: the library knows the course"};
  } else if (o.library && o.coach) {
    // The personal best of the recording's course; the usual checks of --coach follow.
    if (o.course) return OptionsError{"--coach takes no --course: the library knows the course"};
  } else if (o.library) {
    // The library's figures come from its own courses and recordings.
    if (o.summary || o.laps || o.compare || o.report || o.compare_with || !o.gates.empty() ||
        o.gates_file || o.export_lap) {
      // --coach is missing from the list above because the branch before has taken it.
      return OptionsError{"--library takes only --course and --json"};
    }
    if (o.file) return OptionsError{"--library takes a folder, not a CSV file"};
    // The library on its own is complete here; --json is allowed with it and must not meet the
    // check for printed actions below.
    return std::nullopt;
  }
  if (o.video || o.at) {
    // Both are the window's, on a recording it opens.
    const char* which = o.video ? "--video" : "--at";
    // A library can get this far only beside --report or --coach, and those are refused here too.
    if (o.library || o.summary || o.laps || o.compare || o.report || o.export_lap || o.coach) {
      return OptionsError{std::string(which) +
                          " goes with the window, not --summary, --laps, "
                          "--compare, --coach, --report, --export-lap or --library"};
    }
    if (!o.file) return OptionsError{std::string(which) + " needs a CSV file"};
  }
  // Each term is 0 or 1, so the sum is the number of actions asked for: --summary with --laps
  // gives 2 and is refused. A sum of 0 is the plain window.
  const int actions = int(o.summary) + int(o.laps) + int(o.compare.has_value()) +
                      int(o.coach.has_value()) + int(bool(o.report)) +
                      int(o.export_lap.has_value());
  if (actions > 1) {
    return OptionsError{
        "--summary, --laps, --compare, --coach, --report and --export-lap: one at a time"};
  }
  // The actions that print figures. --library alone and --sync-video also take --json but have
  // returned above; a report, an exported lap and the window have no JSON to give.
  const bool printed = o.summary || o.laps || o.compare || o.coach;
  if (o.json && !printed) {
    return OptionsError{"--json goes with --summary, --laps, --compare, --coach or --library"};
  }
  // The exports made this check for themselves before they returned; this one covers the remaining
  // actions and the window.
  if (!o.gates.empty() && o.gates_file) return OptionsError{"--gate and --gates: one or the other"};
  if (o.summary && (!o.gates.empty() || o.gates_file)) {
    return OptionsError{"--summary takes no gates; they go with --laps, --compare, --report"};
  }
  // From here each action is held to the file it reads. The code that runs them can then
  // dereference `file` without asking, as write_report_only() does.
  if (o.summary && !o.file) return OptionsError{"--summary needs a CSV file"};
  if (o.laps && !o.file) return OptionsError{"--laps needs a CSV file"};
  if (o.compare && !o.file) return OptionsError{"--compare needs a CSV file"};
  if (o.coach && !o.file) return OptionsError{"--coach needs a CSV file"};
  if (o.report && !o.file) return OptionsError{"--report needs a CSV file"};
  // The counterpart of the earlier check that --out needs --export-lap: past this point the two
  // come together or not at all.
  if (o.export_lap && !o.out) return OptionsError{"--export-lap needs --out LAP.csv"};
  if (o.export_lap && !o.file) return OptionsError{"--export-lap needs a CSV file"};
  if (o.compare_with && !o.compare) return OptionsError{"--compare-with goes with --compare"};
  // With no action set this is the window, with or without a file.
  return std::nullopt;
}

}  // namespace

// The fixed words are tried first, then a lap such as 2.3. Only Kind::Lap carries a lap that means
// something; the other kinds leave it at its default.
std::optional<CoachAgainst> parse_coach_against(std::string_view text) {
  using Kind = CoachAgainst::Kind;
  if (text == "pb") return CoachAgainst{Kind::PersonalBest, {}};
  if (text == "session") return CoachAgainst{Kind::Session, {}};
  if (text == "theoretical") return CoachAgainst{Kind::Theoretical, {}};
  if (const auto lap = parse_lap_id(text)) return CoachAgainst{Kind::Lap, *lap};
  return std::nullopt;
}

// Reads SECONDS or F:SECONDS and gives nothing for anything else. "2:12.5" becomes flight 2 and
// 12.5 s; "12.5" has no colon, so the flight keeps the default that CursorAt starts with.
std::optional<CursorAt> parse_cursor_at(std::string_view text) {
  CursorAt at;
  // Cut at the first colon. A second one stays in the rest and is refused as a character that is
  // no digit or point, so "1:2:3" gives nothing.
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    const std::string_view flight = text.substr(0, colon);
    // Digits only, from 1, without a leading zero: "01" or "+1" is likely a typing slip.
    if (flight.empty() || flight.front() == '0' ||
        flight.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    // The text is known to be digits, so what can still fail is a flight number too large for its
    // type; `ec` reports that.
    const auto [end, ec] = std::from_chars(flight.data(), flight.data() + flight.size(), at.flight);
    if (ec != std::errc{} || end != flight.data() + flight.size()) return std::nullopt;
    // From here `text` is the seconds alone, so both forms go through the same checks.
    text.remove_prefix(colon + 1);
  }
  // A plain decimal number: no sign, no exponent, no "inf" or "nan".
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.front() == '.' || text.back() == '.') {
    return std::nullopt;
  }
  // The filter above lets "1.2.3" through, but the conversion stops at the second point, `end`
  // falls short of the end of the text and the next check refuses it.
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), at.seconds, std::chars_format::fixed);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(at.seconds)) {
    return std::nullopt;
  }
  return at;
}

// Splits at the first 'x' and holds both sides to the same rule: "1920x1080" gives 1920 and 1080.
// A second 'x' ends up in the height and is refused there as no digit.
std::optional<std::pair<int, int>> parse_video_size(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view digits) -> std::optional<int> {
    // Four digits at most, so the number always fits an int and the result of from_chars() below
    // needs no check.
    if (digits.empty() || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 4) {
      return std::nullopt;
    }
    int n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // 1280 passes, 1281 is refused as odd, and 8000 is refused as above the largest side.
    if (n < 16 || n > 7680 || n % 2 != 0) return std::nullopt;
    return n;
  };
  const auto w = side(text.substr(0, x));
  const auto h = side(text.substr(x + 1));
  // Both sides must hold; half a size is never returned.
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

// Gives the options only when both apply() and fit() find nothing wrong, so the runners may rely
// on the combinations fit() has settled.
std::variant<ReviewOptions, OptionsError> parse_review_options(
    std::span<const std::string_view> args) {
  return read_options<ReviewOptions>(args, OPTIONS, 1, apply, fit);
}

// Only collects the places gates can come from; choosing between them is left to course_gates(). A
// place that was not given stays unset.
CourseSources course_sources(const ReviewOptions& options) {
  CourseSources sources;
  sources.gates = options.gates;
  if (options.gates_file) sources.gates_file = utf8_path(*options.gates_file);
  if (options.file) sources.recording = utf8_path(*options.file);
  return sources;
}

// The same --gate and --gates as for FILE.csv, so gates given by hand count for both recordings,
// but the file beside the recording is looked for next to OTHER.csv.
CourseSources compare_with_sources(const ReviewOptions& options) {
  CourseSources sources = course_sources(options);
  // Cleared first, so that without --compare-with the result names no recording instead of still
  // naming FILE.csv.
  sources.recording.reset();
  if (options.compare_with) sources.recording = utf8_path(*options.compare_with);
  return sources;
}

std::string review_help_text() {
  // A raw string, printed as it stands, line breaks and spaces included. It ends at the first
  // closing parenthesis followed directly by a double quote, so the text must not contain that
  // pair. The values and rules it states repeat what apply(), fit() and the parsers above enforce,
  // and a change there has to be made here by hand.
  return R"(Usage: skyvane-review --summary [--json] FILE.csv
       skyvane-review --laps [--json] [GATES] FILE.csv
       skyvane-review --compare F.L F.L [--compare-with OTHER.csv] [--json] [GATES]
                      FILE.csv
       skyvane-review --coach F.L [--against pb|session|theoretical|F.L]
                      [--library DIR] [--json] [GATES] FILE.csv
       skyvane-review --export-lap F.L --out LAP.csv [GATES] FILE.csv
       skyvane-review [FILE.csv] [GATES] [--report OUT [--library DIR]]
       skyvane-review [--video VIDEO] [--at [F:]SECONDS] [GATES] FILE.csv
       skyvane-review --library DIR [--course NAME] [--json]
       skyvane-review --sync-video VIDEO FILE.csv [--json]
       skyvane-review --render-overlay RANGE --out FILE [--size WxH] [--fps 30|60]
                      [--look PARAMETERS] [--video VIDEO] [GATES] FILE.csv
       skyvane-review --subtitles OUT.srt [--video VIDEO] [GATES] FILE.csv

Looks back at a CSV file that Skyvane or skyvane-record wrote. The file is split
into flights where the game's clock goes back (a reset), as the live window does.
Without --summary, --laps, --compare, --coach, --export-lap or --report, opens the
review window (on FILE.csv if given).

  --summary       print one line of figures per flight: rows, sim time, duration,
                  distance flown, top speed, highest altitude, farthest distance
                  from the start, lowest voltage, charge used, mean throttle and
                  peak gyro rate; "-" where the flight has no finite cell for it
  --laps          print the laps flown around the course: one line per lap with
                  its time, sector times and top speed, the best lap marked, then
                  the best sectors and the theoretical best (their sum)
  --compare REF OTHER
                  set two laps side by side, the reference first; a lap is named
                  F.L, its flight and its lap within the flight, both from 1 (2.3
                  is the third lap of the second flight); prints the time the
                  other lap is behind (+) or ahead (-) every 10 m of the
                  reference lap, at each split and at the finish. The other lap
                  is laid along the reference sector by sector, stretched to its
                  length between the gates, so at each split the delta is the
                  difference of the split times and at the finish of the lap
                  times
  --compare-with OTHER.csv
                  with --compare: take the OTHER lap from OTHER.csv, a recording
                  of the same course: GATES given count for both files, else each
                  file's own FILE.gates.json, and the two must hold the same gates
  --coach F.L     say where lap F.L lost its time against a reference: each
                  sector's share of the delta, then the places where the delta
                  grew fastest (at most five, the costliest first), each with its
                  sector, distance from the start, the time it cost and what the
                  laps did differently there (a wider line, lower speed, less
                  throttle or a lift, height, how far apart the lines were, a
                  hit), then the spread of the session's valid laps
  --against pb|session|theoretical|F.L
                  with --coach, the reference: the personal best of the course
                  in the --library DIR (the default with --library), the best
                  lap of FILE.csv (the default without; the next best for the
                  best lap itself), the best sectors of FILE.csv joined, or lap
                  F.L of FILE.csv
  --export-lap F.L --out LAP.csv
                  write lap F.L as a recording of its own, to hand to another
                  pilot to race against: the header line and the lap's rows as
                  they are in FILE.csv, from the row before its start crossing
                  to the row of its end crossing, and beside it LAP.gates.json,
                  the course the lap was timed on, so that LAP.csv opens and
                  compares with its lap 1.1; an existing LAP.csv is replaced
                  whole, never left half-written
  --library DIR   print the session library in DIR: every recording (*.csv, in
                  sub-folders too) and every course (NAME.gates.json, the course
                  NAME); per course the personal best, the best 3 consecutive
                  laps, the average of the best 3, the theoretical best with
                  where each sector was flown, the valid laps and the best lap
                  of each day; then the flights on no course and the files that
                  could not be read. The index DIR/.skyvane-library.sqlite, a
                  cache, is made or brought up to date first (in the user's
                  cache folder when DIR cannot be written); the laps excluded
                  and the courses given by hand are in DIR/skyvane-library.json
  --course NAME   with --library: that course's valid laps, best first, and its
                  best lap of each day
  --sync-video VIDEO
                  print where the screen recording VIDEO starts on FILE.csv's
                  clock (its Timestamp, ms since 1970 UTC): first guessed from
                  the video's creation time, its OBS file name or its file time,
                  then found to the frame by laying the picture's motion over
                  the gyro; prints the method and how sure the match is, or the
                  clock's guess alone and why the motion could not refine it
  --render-overlay RANGE --out FILE
                  write the stream overlay as a video of RANGE: a flight F, a lap
                  F.L, or SimTime seconds FROM:TO (of the first flight) or
                  F:FROM:TO; each frame shows the newest row at or before its
                  moment, as the live overlay did. FILE's ending picks the kind:
                  .mov ProRes 4444 with alpha, .webm VP9 with alpha (both for
                  video editors), .mp4 H.264 with the overlay burnt onto the
                  screen recording (--video, else the first kept in
                  FILE.video.json, its sound copied), a name without an ending a
                  new folder of PNG pictures. Progress goes to the error output
  --size WxH      the overlay video's size: 1920x1080 (the default), 1280x720 or
                  any even WxH
  --fps 30|60     its frames a second (default 30)
  --look PARAMETERS
                  the overlay's elements, places, stick mode and units as the
                  overlay page's URL parameters, e.g. "show=sticks,laps&mode=1&
                  units=mph" (a whole address is taken too)
  --subtitles OUT.srt
                  write the lap and split times as SubRip subtitles, timed on the
                  screen recording's clock (--video, else the first kept in
                  FILE.video.json), or from the recording's first row without one
  --json          with --summary, --laps, --compare, --coach, --library or
                  --sync-video: JSON for programs, numbers written so they
                  read back exactly, null for none
  --report OUT    write the review to OUT without opening the window: a .pdf
                  has a page per flight (figures, track map, plots) and the laps,
                  a .png shows the first flight; with --library DIR, a recording
                  in DIR without GATES or a gates file of its own takes the
                  course the library matched for it
  --video VIDEO   open the window with the screen recording VIDEO (.mkv, .mp4,
                  .mov) beside the plots, lined up by its clocks (its creation
                  time, else the time in an OBS file name, else the file's time)
                  and kept in FILE.video.json beside FILE.csv; without it the
                  video kept there opens with the recording
  --at [F:]SECONDS
                  open the window with the cursor at that SimTime of the first
                  flight, or of flight F (from 1): 12.5 or 2:12.5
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
asked for; also no gates, bad gates, a lap that is not in the file or a course
that is not in the library), 3 the file or the library's folder cannot be read,
4 the file is not a Skyvane CSV (or VIDEO is no video, or tells no time inside the
recording's; for --render-overlay: the range holds nothing to render), 5 the lap's
file, the overlay video or the subtitles cannot be written.
)";
}

}  // namespace skyvane::review
