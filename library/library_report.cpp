// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_report.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "analysis/json_number.h"
#include "gamelink/json_text.h"
#include "library/count_text.h"
#include "library/local_date.h"
#include "library/shown_path.h"
#include "recording/number_text.h"

namespace skyvane {
namespace {

// File names and messages may hold any bytes (a Latin-1 name, a foreign header):
// the one escaper of every JSON the programs write keeps the answer valid UTF-8.
void append_json_string(std::string& out, const std::string& text) {
  out += json_ascii_string(text);
}

// Returns a complete JSON value, a quoted local date or the bare word null, so callers put it
// straight after a key and add no quotes of their own.
std::string json_date(const std::optional<std::int64_t>& ms) {
  if (!ms) return "null";
  std::string out;
  append_json_string(out, local_date(*ms));
  return out;
}

// For the text reports only: JSON times go through json_number or append_json_number and carry no
// unit, since their keys end in _s.
std::string seconds(double s) { return fixed_text(s, 3) + " s"; }

// The text reports' counterpart of json_date: it adds the time of day, and a lap without a start
// time reads "no date" instead of null.
std::string when(const std::optional<std::int64_t>& ms) {
  return ms ? local_date(*ms) + " " + local_time_of_day(*ms) : std::string("no date");
}

// Shared by library_json and course_json, so both give the days in the same shape. No days gives
// "[]".
void progression_json(std::string& out, const std::vector<DayBest>& progression) {
  out += "[";
  for (std::size_t i = 0; i < progression.size(); ++i) {
    // The separator goes before each item but the first, so no comma is left before the closing
    // bracket, which JSON would reject.
    out += i ? ", " : "";
    out += "{\"date\": ";
    append_json_string(out, progression[i].date);
    out += ", \"best_s\": ";
    append_json_number(out, progression[i].best_s);
    out += "}";
  }
  out += "]";
}

// Appends members to an object that is already open and has at least one member, since the text
// starts with a comma. Flight 2, lap 5 with the key "lap" adds the file, then "flight": 2, "lap":
// 5. The key is written without escaping, so pass a plain literal.
void place_json(std::string& out, const LapPlace& place, const char* lap_key) {
  out += ", \"file\": ";
  append_json_string(out, place.file);
  out += ", \"flight\": " + std::to_string(place.flight);
  out += std::string(", \"") + lap_key + "\": " + std::to_string(place.lap);
}

// A missing personal best or run of three is written as null and its key is kept, so a reader
// finds the same keys for every course.
void course_figures_json(std::string& out, const CourseReport& c) {
  const CourseFigures& f = c.figures;
  out += "{\"name\": ";
  append_json_string(out, c.course.name);
  out += ", \"personal_best\": ";
  if (f.personal_best) {
    out += "{\"time_s\": " + json_number(f.personal_best->time_s);
    place_json(out, f.personal_best->place, "lap");
    out += ", \"date\": " + json_date(f.personal_best->start_ms) + "}";
  } else {
    out += "null";
  }
  out += ", \"best_3_consecutive\": ";
  if (f.best_3_consecutive) {
    out += "{\"time_s\": " + json_number(f.best_3_consecutive->time_s);
    // The place says only where the run of three begins, hence a key other than the "lap" of a
    // single lap.
    place_json(out, f.best_3_consecutive->place, "first_lap");
    out += "}";
  } else {
    out += "null";
  }
  out += ", \"average_best_3_s\": " + json_number(f.average_best_3_s);
  out += ", \"theoretical_best_s\": " + json_number(f.theoretical_best_s);
  out += ", \"sectors\": [";
  for (std::size_t s = 0; s < f.sectors.size(); ++s) {
    out += s ? ", " : "";
    if (!f.sectors[s]) {
      // A sector without a best time keeps its slot, because a reader knows a sector only by its
      // position. If the second of three has none, the array is still three long and the third
      // stays at index 2.
      out += "{\"best_s\": null, \"file\": null, \"flight\": null, \"lap\": null}";
      continue;
    }
    out += "{\"best_s\": " + json_number(f.sectors[s]->time_s);
    place_json(out, f.sectors[s]->place, "lap");
    out += "}";
  }
  out += "], \"valid_laps\": " + std::to_string(f.valid_laps);
  out += ", \"progression\": ";
  progression_json(out, f.progression);
  out += "}";
}

// The kinds' names in the JSON, in the order of NoCourseKind.
const char* no_course_key(NoCourseKind kind) {
  // Programs may compare these words, so changing one changes the output format. With no default
  // case, a compiler can warn when a kind is added to the enum and not here.
  switch (kind) {
    case NoCourseKind::no_courses:
      return "no_courses";
    case NoCourseKind::start_not_crossed:
      return "start_not_crossed";
    case NoCourseKind::gate_missed:
      return "gate_missed";
    case NoCourseKind::several_courses:
      return "several_courses";
    case NoCourseKind::course_gone:
      return "course_gone";
  }
  return "unknown";
}

}  // namespace

// Flight 2, lap 5 reads "2.5 in" and then the file: the point separates two numbers and is not a
// decimal point.
std::string lap_place_text(const LapPlace& place) {
  return std::to_string(place.flight) + "." + std::to_string(place.lap) + " in " +
         shown_path(place.file);
}

// Explains how the theoretical best relates to the personal best. library_text puts the result in
// brackets after the time, so each answer is a phrase without a full stop.
std::string theoretical_best_text(const CourseFigures& figures) {
  switch (figures.theoretical_best) {
    case TheoreticalBest::none:
      return "";
    case TheoreticalBest::never_flown_whole:
      return "never flown whole: the best of each sector";
    case TheoreticalBest::one_sector:
      return "the personal best itself: the course has one sector";
    case TheoreticalBest::flown_whole:
      return "the personal best itself: its sectors are each the best";
    case TheoreticalBest::beaten:
      return "slower than the personal best, a lap that missed a split";
  }
  return "";
}

std::string unmatched_text(const UnmatchedFlight& flight) {
  return (flight.duration_s ? seconds(*flight.duration_s) : std::string("no duration")) + ", " +
         no_course_text(flight.why);
}

// The try covers the whole body, so running out of memory while the laps are copied or the figures
// worked out becomes a LibraryError. The handler can still use course, a parameter, but none of
// the body's locals.
LibraryResult<CourseReport> course_report(const LibraryIndex& index,
                                          const LibraryCourseInfo& course) try {
  auto laps = index.course_laps(course.name);
  // The index's own error is passed on with its kind and message unchanged, so the caller can
  // still tell a failed index from a lack of memory.
  if (auto* error = std::get_if<LibraryError>(&laps)) return std::move(*error);
  CourseReport report;
  report.course = course;
  report.laps = std::move(std::get<std::vector<LibraryLap>>(laps));
  // The figures are worked out from report.laps, after the laps have been moved there.
  // figures.valid goes by position in that vector, so sorting or removing laps afterwards would
  // pair the flags with the wrong laps.
  report.figures = course_figures(report.laps, course.sectors);
  return report;
} catch (const std::bad_alloc&) {
  return LibraryError{LibraryErrorKind::memory, "the course " + course.name + ": out of memory"};
}

// All or nothing: the first query that fails ends the report, and what was gathered is dropped. A
// recording that could not be read is no such failure; it is listed in report.errors.
LibraryResult<LibraryReport> library_report(const LibraryIndex& index) try {
  LibraryReport report;
  auto courses = index.courses();
  if (auto* error = std::get_if<LibraryError>(&courses)) return std::move(*error);
  for (const auto& course : std::get<std::vector<LibraryCourseInfo>>(courses)) {
    auto one = course_report(index, course);
    if (auto* error = std::get_if<LibraryError>(&one)) return std::move(*error);
    report.courses.push_back(std::move(std::get<CourseReport>(one)));
  }
  auto unmatched = index.unmatched();
  if (auto* error = std::get_if<LibraryError>(&unmatched)) return std::move(*error);
  report.unmatched = std::move(std::get<std::vector<UnmatchedFlight>>(unmatched));
  auto errors = index.errors();
  if (auto* error = std::get_if<LibraryError>(&errors)) return std::move(*error);
  report.errors = std::move(std::get<std::vector<LibraryFileError>>(errors));
  return report;
} catch (const std::bad_alloc&) {
  return LibraryError{LibraryErrorKind::memory, "the library's figures: out of memory"};
}

std::vector<const LibraryLap*> valid_laps_best_first(const CourseReport& report) {
  std::vector<const LibraryLap*> laps;
  for (std::size_t i = 0; i < report.laps.size(); ++i) {
    if (report.figures.valid[i]) laps.push_back(&report.laps[i]);
  }
  // Stable, so equal times keep the order of course_laps: file, flight, lap. Times 30.1, 29.9,
  // 30.1 come out as the second, the first, then the third.
  std::stable_sort(laps.begin(), laps.end(),
                   [](const LibraryLap* a, const LibraryLap* b) { return a->time_s < b->time_s; });
  return laps;
}

std::string library_json(const LibraryReport& report) {
  std::string out = "{\"courses\": [";
  for (std::size_t i = 0; i < report.courses.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    course_figures_json(out, report.courses[i]);
  }
  // The line break belongs to a filled list only; with no courses the result is a plain "[]".
  out += report.courses.empty() ? "]" : "\n]";
  out += ", \"unmatched\": [";
  for (std::size_t i = 0; i < report.unmatched.size(); ++i) {
    out += i ? ", " : "";
    const UnmatchedFlight& u = report.unmatched[i];
    out += "{\"file\": ";
    append_json_string(out, u.file);
    out += ", \"flight\": " + std::to_string(u.flight);
    out += ", \"duration_s\": " + json_number(u.duration_s);
    // "reason" is a fixed word for programs to test, while "why" below holds the sentence for
    // people.
    out += std::string(", \"reason\": \"") + no_course_key(u.why.kind) + "\", \"courses\": [";
    for (std::size_t c = 0; c < u.why.courses.size(); ++c) {
      out += c ? ", " : "";
      append_json_string(out, u.why.courses[c]);
    }
    out += "], \"split\": ";
    // The split is given only for a missed gate; for the other kinds null keeps a reader from
    // taking the field's value for a real split.
    out += u.why.kind == NoCourseKind::gate_missed ? std::to_string(u.why.split) : "null";
    out += ", \"why\": ";
    append_json_string(out, no_course_text(u.why));
    out += "}";
  }
  out += "], \"errors\": [";
  for (std::size_t i = 0; i < report.errors.size(); ++i) {
    out += i ? ", " : "";
    out += "{\"file\": ";
    append_json_string(out, report.errors[i].file);
    out += ", \"message\": ";
    append_json_string(out, report.errors[i].message);
    out += "}";
  }
  out += "]}\n";
  return out;
}

// Unlike the JSON, this leaves out the line of a figure that is missing. Unmatched flights and
// unreadable files are listed even when there are no courses.
std::string library_text(const LibraryReport& report) {
  std::string out;
  if (report.courses.empty())
    out += "No courses: save a course's gates as NAME.gates.json in the library.\n";
  for (const CourseReport& c : report.courses) {
    const CourseFigures& f = c.figures;
    out += "Course " + c.course.name + ": " + count_text(f.valid_laps, "valid lap") + "\n";
    if (f.personal_best) {
      out += "  personal best       " + seconds(f.personal_best->time_s) + "  " +
             lap_place_text(f.personal_best->place) + ", " + when(f.personal_best->start_ms) + "\n";
    }
    if (f.best_3_consecutive) {
      out += "  best 3 consecutive  " + seconds(f.best_3_consecutive->time_s) + "  from " +
             lap_place_text(f.best_3_consecutive->place) + "\n";
    }
    if (f.average_best_3_s) out += "  average of best 3   " + seconds(*f.average_best_3_s) + "\n";
    if (f.theoretical_best_s) {
      out += "  theoretical best    " + seconds(*f.theoretical_best_s) + "  (" +
             theoretical_best_text(f) + ")\n";
    }
    for (std::size_t s = 0; s < f.sectors.size(); ++s) {
      // A sector without a best time is skipped but still counted, so the next line keeps its true
      // number: with the second missing, "sector 1" is followed by "sector 3".
      if (!f.sectors[s]) continue;
      out += "    sector " + std::to_string(s + 1) + "  " + seconds(f.sectors[s]->time_s) + "  " +
             lap_place_text(f.sectors[s]->place) + "\n";
    }
    if (!f.progression.empty()) {
      out += "  best lap per day\n";
      for (const auto& day : f.progression)
        out += "    " + day.date + "  " + seconds(day.best_s) + "\n";
    }
    for (const auto& place : f.excluded_faster) {
      // excluded_faster holds places only, so the time and the pilot's reason come from the lap at
      // the same place in c.laps, the list the figures were worked out from.
      const auto it = std::find_if(c.laps.begin(), c.laps.end(),
                                   [&](const LibraryLap& l) { return l.place == place; });
      out += "  excluded, and faster than the personal best: " + lap_place_text(place) + " " +
             seconds(it->time_s) + (it->reason.empty() ? "" : " (" + it->reason + ")") + "\n";
    }
  }
  if (!report.unmatched.empty()) {
    out += count_text(report.unmatched.size(), "flight") + " on no course:\n";
    for (const auto& u : report.unmatched) {
      out += "  " + shown_path(u.file) + " flight " + std::to_string(u.flight) + ": " +
             unmatched_text(u) + "\n";
    }
  }
  if (!report.errors.empty()) {
    // Both forms are passed because the noun is not the phrase's last word, so an ending added to
    // it would not make the plural.
    out += count_text(report.errors.size(), "file could not be read", "files could not be read") +
           ":\n";
    for (const auto& e : report.errors) out += "  " + shown_path(e.file) + ": " + e.message + "\n";
  }
  return out;
}

// The laps carry no rank: their order in the array, fastest first, is the rank. Excluded and other
// invalid laps do not appear.
std::string course_json(const CourseReport& report) {
  std::string out = "{\"name\": ";
  append_json_string(out, report.course.name);
  out += ", \"laps\": [";
  const auto laps = valid_laps_best_first(report);
  for (std::size_t i = 0; i < laps.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += "{\"time_s\": " + json_number(laps[i]->time_s);
    place_json(out, laps[i]->place, "lap");
    out += ", \"date\": " + json_date(laps[i]->start_ms) + "}";
  }
  out += laps.empty() ? "]" : "\n]";
  out += ", \"progression\": ";
  progression_json(out, report.figures.progression);
  out += "}\n";
  return out;
}

std::string course_text(const CourseReport& report) {
  const auto laps = valid_laps_best_first(report);
  std::string out = "Course " + report.course.name + ": " + count_text(laps.size(), "valid lap") +
                    ", best first\n";
  if (laps.empty()) out += "  none\n";
  for (std::size_t i = 0; i < laps.size(); ++i) {
    char rank[32];
    // Ranks are padded to four places so the times line up as far as lap 9999; a longer rank only
    // widens its line. The largest 64-bit number has 20 digits, which with two spaces and the
    // ending zero fits the 32 bytes.
    std::snprintf(rank, sizeof rank, "%4zu  ", i + 1);
    out += rank + seconds(laps[i]->time_s) + "  " + lap_place_text(laps[i]->place) + ", " +
           when(laps[i]->start_ms) + "\n";
  }
  out += "Best lap per day\n";
  // Here the heading stays and "none" follows when there are no days, whereas library_text leaves
  // out the whole block.
  if (report.figures.progression.empty()) out += "  none\n";
  for (const auto& day : report.figures.progression) {
    out += "  " + day.date + "  " + seconds(day.best_s) + "\n";
  }
  return out;
}

}  // namespace skyvane
