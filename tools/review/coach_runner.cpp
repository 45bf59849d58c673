// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/coach_runner.h"

#include <filesystem>
#include <memory>
#include <variant>

#include "analysis/coached_laps.h"
#include "analysis/findings_output.h"
#include "analysis/lap_findings.h"
#include "analysis/session_consistency.h"
#include "library/course_best.h"
#include "library/lap_figures.h"
#include "library/library_index.h"
#include "library/library_report.h"
#include "library/recording_course.h"
#include "platform/utf8_path.h"
#include "tools/review/review_runner.h"

namespace skyvane::review {
namespace {

// The personal best's lap, with the rows and the table it is read from, which it keeps.
struct Elsewhere {
  // Filled by personal_best() only when the reference lap is in another file. run_coach() owns it,
  // so the pointers into it that go to coached_laps() still hold after personal_best() has
  // returned.
  std::unique_ptr<SkyvaneCsv> csv;
  LapTable table;
  const Lap* lap = nullptr;
};

struct Chosen {
  std::variant<CoachedLaps, int> laps;  // or the exit status, after saying why
  // A short key such as "pb", the words for a reader, and the reference lap's id. The id is empty
  // for the theoretical best, and all three are empty beside an exit status.
  ReferenceNamed name;
};

Chosen refused(int status) { return {status, {}}; }

// Looks up the course with these gates in the library, takes the best lap there to set `lap`
// against, and finds that lap again in its own file. `options.library` and `options.file` must be
// set.
Chosen personal_best(const ReviewOptions& options, const LibraryIndex& index, const SkyvaneCsv& csv,
                     const Lap& lap, const LapTable& table, const GateSet& gates,
                     Elsewhere& elsewhere, std::ostream& err) {
  const std::filesystem::path recording = utf8_path(*options.file);
  auto say = [&](const std::string& message) {
    err << "skyvane-review: --library: " << message << '\n';
    return refused(exit_code::UNREADABLE);
  };
  const auto found = course_best(index, recording, gates);
  if (const auto* error = std::get_if<LibraryError>(&found)) return say(error->message);
  const auto& best = std::get<std::optional<CourseBest>>(found);
  // A failed lookup ended above as UNREADABLE. An empty result is a library that was read but has
  // no such course, which counts as a usage error.
  if (!best) {
    err << "skyvane-review: --against pb: the recording's course is not in the library at "
        << *options.library << ": no course there has these gates\n";
    return refused(exit_code::USAGE);
  }
  const CourseLapAt* against = best_against(*best, recording, lap.id.flight, lap.id.lap);
  if (against == nullptr) {
    err << "skyvane-review: --against pb: "
        << (best->best_first.empty() ? "the course " + best->course + " has no valid lap yet"
                                     : "lap " + lap_id_text(lap.id) + " is the personal best of " +
                                           best->course + " and it has no other lap")
        << '\n';
    return refused(exit_code::USAGE);
  }
  const LapId id{against->place.flight, against->place.lap};
  const SkyvaneCsv* rows = &csv;
  const LapTable* laps = &table;
  // When the best lap is in this same recording, the rows and laps already at hand serve.
  // Otherwise its file is read and its laps are found with the same gates, so both laps are cut
  // alike.
  if (!same_file(against->path, recording)) {
    CsvRead read = read_skyvane_csv(against->path);
    if (const auto* error = std::get_if<CsvError>(&read)) {
      err << "skyvane-review: " << error->message << '\n';
      return refused(exit_code_of(*error));
    }
    elsewhere.csv = std::make_unique<SkyvaneCsv>(std::move(std::get<SkyvaneCsv>(read)));
    elsewhere.table = find_laps(*elsewhere.csv, gates);
    rows = elsewhere.csv.get();
    laps = &elsewhere.table;
  }
  // The id comes from the library, while the table was just worked out from the file, so the lap
  // may be absent from it.
  const Lap* reference = find_lap(*laps, id);
  if (reference == nullptr) {
    err << "skyvane-review: --against pb: the personal best, lap " << lap_place_text(against->place)
        << ", is not a lap on these gates\n";
    return refused(exit_code::USAGE);
  }
  // Compares addresses, not laps: `against` has to be an element of `best_first` itself, not a
  // copy, or the best lap would be called "the next best".
  const bool next = against != &best->best_first.front();
  // The reference goes first and the coached lap second, as in the other coached_laps() calls
  // below.
  return {coached_laps({rows, reference}, {&csv, &lap}),
          {"pb",
           std::string(next ? "the next best" : "the personal best") + " (lap " +
               lap_place_text(against->place) + ")",
           lap_id_text(id)}};
}

Chosen reference_for(const ReviewOptions& options, const LibraryIndex* index, const SkyvaneCsv& csv,
                     const LapTable& table, const Lap& lap, const GateSet& gates,
                     Elsewhere& elsewhere, std::ostream& err) {
  using Kind = CoachAgainst::Kind;
  switch (options.against->kind) {
    case Kind::PersonalBest:
      // `index` is null when no --library was given, so this kind must not get here without one.
      return personal_best(options, *index, csv, lap, table, gates, elsewhere, err);
    case Kind::Theoretical: {
      auto joined = coached_against_theoretical(csv, table, lap);
      if (auto* why = std::get_if<std::string>(&joined)) {
        err << "skyvane-review: --against theoretical: " << *why << '\n';
        return refused(exit_code::USAGE);
      }
      return {std::get<CoachedLaps>(std::move(joined)),
              {"theoretical", "the theoretical best", {}}};
    }
    case Kind::Session: {
      // The best lap itself is set against the next best, as the library does.
      const Lap* best = table.best ? &table.laps[*table.best] : nullptr;
      // Worked out before `best` is replaced, because the name below needs it too. If the coached
      // lap is the session's best, the second best becomes the reference and is named "the
      // session's next best".
      const bool next = best != nullptr && best->id == lap.id;
      if (next) best = second_best_lap(table);
      if (best == nullptr) {
        err << "skyvane-review: --against session: lap " << lap_id_text(lap.id)
            << " is the file's only lap: there is none to set it against\n";
        return refused(exit_code::USAGE);
      }
      const std::string id = lap_id_text(best->id);
      return {coached_laps({&csv, best}, {&csv, &lap}),
              {"session",
               std::string(next ? "the session's next best" : "the session's best") + " (lap " +
                   id + ")",
               id}};
    }
    case Kind::Lap: {
      // lap_named() gets `err` and the option's name for its message, so only the status is left
      // to return.
      const Lap* other = lap_named(table, options.against->lap, {}, err, "--against");
      if (other == nullptr) return refused(exit_code::USAGE);
      const std::string id = lap_id_text(other->id);
      return {coached_laps({&csv, other}, {&csv, &lap}), {"lap", "lap " + id, id}};
    }
  }
  // Each case above returns, so this is reached only by a kind the switch does not list.
  return refused(exit_code::INTERNAL);
}

// The library at --library, brought up to date; none after saying why on `err`.
std::unique_ptr<LibraryIndex> open_library(const std::string& folder, std::ostream& err) {
  auto opened = LibraryIndex::open(utf8_path(folder));
  if (const auto* error = std::get_if<LibraryError>(&opened)) {
    err << "skyvane-review: --library: " << error->message << '\n';
    return nullptr;
  }
  auto index = std::get<std::unique_ptr<LibraryIndex>>(std::move(opened));
  // Brought up to date before anyone asks it for a course or a best lap. A failed update gives no
  // index at all, not a stale one.
  if (const auto updated = index->update(); std::holds_alternative<LibraryError>(updated)) {
    err << "skyvane-review: --library: " << std::get<LibraryError>(updated).message << '\n';
    return nullptr;
  }
  return index;
}

// The course given, else the one beside the recording, else the one the library matched
// for it (as --report takes it); none after saying why on `err`.
std::optional<GateSet> coach_course(const ReviewOptions& options, const LibraryIndex* index,
                                    std::ostream& err) {
  const auto given = course_gates(course_sources(options));
  const auto* gates = std::get_if<std::optional<GateSet>>(&given);
  // `gates` is null if reading the course failed, and points to an empty optional if there was
  // simply none. Only a course that was really found returns here.
  if (gates != nullptr && *gates) return *gates;
  const std::filesystem::path recording = utf8_path(*options.file);
  // The library is asked only when no course was found and the recording lies in its folder. After
  // a failed read it is passed over, so a matched course does not hide the failure.
  if (gates != nullptr && index != nullptr &&
      lies_in_folder(recording, utf8_path(*options.library))) {
    const auto matched = recording_course(*index, recording);
    if (const auto* course = std::get_if<std::optional<RecordingCourse>>(&matched);
        course && *course) {
      // Goes to `err`, so that `out` carries nothing but the findings, which may be JSON.
      err << "skyvane-review: on the library's course " << (*course)->name << '\n';
      return (*course)->gates;
    }
  }
  // Also the way out when the library has no match or its lookup fails.
  return course_of(course_sources(options), *options.file, {}, err);
}

}  // namespace

// Settles the course, then the lap to coach, then its reference, and prints only once all three
// are known. `options.coach`, `options.against` and `options.file` must be set, as they are used
// without a check.
int run_coach(const ReviewOptions& options, const SkyvaneCsv& csv, std::ostream& out,
              std::ostream& err) {
  std::unique_ptr<LibraryIndex> index;
  if (options.library) {
    // Opened for any kind of reference, not just "pb", since coach_course() may take the course
    // from it. A library that cannot be opened ends the run even if another course was given.
    index = open_library(*options.library, err);
    if (!index) return exit_code::UNREADABLE;
  }
  const auto gates = coach_course(options, index.get(), err);
  if (!gates) return exit_code::USAGE;
  const LapTable table = find_laps(csv, *gates);
  const Lap* lap = lap_named(table, *options.coach, {}, err, "--coach");
  if (lap == nullptr) return exit_code::USAGE;
  // Declared before `chosen`, so it is destroyed after it.
  Elsewhere elsewhere;
  const Chosen chosen =
      reference_for(options, index.get(), csv, table, *lap, *gates, elsewhere, err);
  // The reason is already on `err`, so the status is passed on without another message.
  if (const int* status = std::get_if<int>(&chosen.laps)) return *status;
  const LapFindings findings = lap_findings(std::get<CoachedLaps>(chosen.laps));
  // Taken from the valid laps of this recording alone, whatever file the reference came from.
  const SessionConsistency consistency = session_consistency(table, valid_session_laps(table));
  out << (options.json ? findings_json(findings, chosen.name, consistency)
                       : findings_text(findings, chosen.name, consistency))
      << std::flush;
  return exit_code::DONE;
}

}  // namespace skyvane::review
