// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of skyvane-review.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/course_gates.h"
#include "analysis/gate.h"
#include "analysis/laps.h"
#include "analysis/overlay_range.h"
#include "cli/command_line.h"
#include "cli/exit_code.h"

namespace skyvane::review {

// What the program's exit status says, beyond DONE, INTERNAL and USAGE.
namespace exit_code {
using namespace skyvane::exit_code;
inline constexpr int UNREADABLE = 3;       // the file cannot be read
inline constexpr int NOT_SKYVANE_CSV = 4;  // the file is not a Skyvane CSV
inline constexpr int UNWRITABLE = 5;       // the lap's file cannot be written
// --render-overlay: the range holds nothing to render.
inline constexpr int NOTHING_TO_RENDER = 4;
}  // namespace exit_code

// Where the window opens its cursor: a SimTime of a flight, counted from 1.
struct CursorAt {
  int flight = 1;
  double seconds = 0.0;
  bool operator==(const CursorAt&) const = default;
};

// "SECONDS" (of the first flight) or "F:SECONDS"; none for any other text.
std::optional<CursorAt> parse_cursor_at(std::string_view text);

// What --coach sets the lap against.
struct CoachAgainst {
  enum class Kind { PersonalBest, Session, Theoretical, Lap };
  Kind kind = Kind::Session;
  LapId lap;  // for Kind::Lap
  bool operator==(const CoachAgainst&) const = default;
};

// "pb", "session", "theoretical" or a lap F.L; none for any other text.
std::optional<CoachAgainst> parse_coach_against(std::string_view text);

struct ReviewOptions {
  std::optional<std::string> file;    // the recording to look at
  std::optional<std::string> report;  // where the window's report goes
  bool summary = false;               // print the flights' figures, no window
  bool laps = false;                  // print the laps around the course, no window
  // The two laps to set side by side, the reference first; no window.
  std::optional<std::pair<LapId, LapId>> compare;
  // The recording the second lap of --compare is taken from; none: the same file.
  std::optional<std::string> compare_with;
  // The lap whose findings against a reference to print, and that reference (none: the
  // personal best with --library, else the session's best); no window.
  std::optional<LapId> coach;
  std::optional<CoachAgainst> against;
  // The lap to write to `out` as a recording of its own, its gates file beside; no window.
  std::optional<LapId> export_lap;
  std::optional<std::string> out;
  // The session library: the folder whose recordings and courses to print; with
  // `course`, that course's valid laps and progression instead of every course.
  std::optional<std::string> library;
  std::optional<std::string> course;
  // The screen recording to place on the recording's clock; the CSV is `file`. No window.
  std::optional<std::string> sync_video;
  // An overlay video of a range written to `out` (its ending picks the format) at
  // `size` and `fps`, drawn with the page's choices `look` (its URL parameters); a .mp4
  // burns it onto `video`, else onto the video kept in FILE.video.json. No window.
  std::optional<OverlayRange> render_overlay;
  int width = 1920;
  int height = 1080;
  int fps = 30;
  std::optional<std::string> look;
  // The laps and splits as SubRip subtitles on the synced video's clock. No window.
  std::optional<std::string> subtitles;
  bool json = false;  // the summary, the laps, the comparison, the library or the sync as JSON
  // The course: --gate given (start/finish first, then the splits in order), or the
  // gates file --gates names; with neither, the file beside the recording is looked for.
  std::vector<Gate> gates;
  std::optional<std::string> gates_file;
  // The window's: the pilot's screen recording beside the recording, and the cursor.
  std::optional<std::string> video;
  std::optional<CursorAt> at;
  bool help = false;
  bool version = false;  // print the program's name and version, nothing else
};

// Reads the arguments after the program name (cli/command_line.h);
// "--compare A B" takes the two lap ids as the next two arguments, the way a pilot
// names them.
std::variant<ReviewOptions, OptionsError> parse_review_options(
    std::span<const std::string_view> args);

// Where the options say the course comes from, for course_gates().
CourseSources course_sources(const ReviewOptions& options);
// The same for the recording --compare-with names: the gates given count for both.
CourseSources compare_with_sources(const ReviewOptions& options);

// "WxH" of even numbers from 16 to 7680 (e.g. 1280x720); none for any other text.
std::optional<std::pair<int, int>> parse_video_size(std::string_view text);

// What --help prints.
std::string review_help_text();

}  // namespace skyvane::review
