// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/review_runner.h"

#include <sstream>

#include "analysis/course_gates.h"
#include "analysis/flight_summary.h"
#include "analysis/gates_file.h"
#include "analysis/lap_compare.h"
#include "analysis/lap_file.h"
#include "analysis/lap_json.h"
#include "analysis/lap_output.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"
#include "analysis/streamed_figures.h"
#include "analysis/summary_output.h"
#include "platform/utf8_path.h"
#include "tools/review/coach_runner.h"
#include "tools/review/library_runner.h"
#include "tools/review/sync_runner.h"

namespace skyvane::review {
namespace {

int print_laps(const ReviewOptions& options, const SkyvaneCsv& csv, std::ostream& out,
               std::ostream& err) {
  // With a second recording, messages name the file they are about.
  const std::string file = options.compare_with ? *options.file : std::string();
  const auto gates = course_of(course_sources(options), *options.file, file, err);
  if (!gates) return exit_code::USAGE;
  const LapTable table = find_laps(csv, *gates);
  if (!options.compare) {
    out << (options.json ? laps_json(table) : laps_table(table)) << std::flush;
    return exit_code::DONE;
  }
  const Lap* reference = lap_named(table, options.compare->first, file, err, "--compare");
  if (reference == nullptr) return exit_code::USAGE;
  if (!options.compare_with) {
    const Lap* other = lap_named(table, options.compare->second, file, err, "--compare");
    if (other == nullptr) return exit_code::USAGE;
    const LapComparison comparison = compare_laps(csv, *reference, csv, *other);
    out << (options.json ? compare_json(comparison) : compare_table(comparison, *reference, *other))
        << std::flush;
    return exit_code::DONE;
  }

  const std::string& other_file = *options.compare_with;
  const CsvRead read = read_skyvane_csv(utf8_path(other_file));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    err << "skyvane-review: " << error->message << '\n';
    return exit_code_of(*error);
  }
  const auto& other_csv = std::get<SkyvaneCsv>(read);
  for (const std::string& note : other_csv.notes) err << "skyvane-review: " << note << '\n';
  const auto other_gates = course_of(compare_with_sources(options), other_file, other_file, err);
  if (!other_gates) return exit_code::USAGE;
  // Gates given on the command line lay both laps on one course; gates files beside the
  // recordings must agree, or the sectors would not be the same stretches of track.
  if (*other_gates != *gates) {
    err << "skyvane-review: --compare-with: " << other_file << " is of another course: its gates ("
        << utf8_name(gates_file_path(utf8_path(other_file)).filename()) << ") differ from those of "
        << file << " (" << utf8_name(gates_file_path(utf8_path(file)).filename())
        << "); give --gate or --gates to lay both on one course\n";
    return exit_code::USAGE;
  }
  const LapTable other_table = find_laps(other_csv, *other_gates);
  const Lap* other = lap_named(other_table, options.compare->second, other_file, err, "--compare");
  if (other == nullptr) return exit_code::USAGE;
  const LapComparison comparison = compare_laps(csv, *reference, other_csv, *other);
  out << (options.json ? compare_json(comparison)
                       : compare_table(comparison, *reference, *other,
                                       utf8_name(utf8_path(other_file).filename())))
      << std::flush;
  return exit_code::DONE;
}

// Says what is wrong with the recording on `err`; its exit code.
int refused(const CsvError& error, std::ostream& err) {
  err << "skyvane-review: " << error.message << '\n';
  return exit_code_of(error);
}

void tell_notes(const std::vector<std::string>& notes, std::ostream& err) {
  for (const std::string& note : notes) err << "skyvane-review: " << note << '\n';
}

// The laps of one recording, found while it streams. The recording is read first even
// without gates, so that a broken file is named before the missing course, as when it
// is read whole.
int print_streamed_laps(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  std::ostringstream no_gates;
  const auto gates = course_of(course_sources(options), *options.file, {}, no_gates);
  const auto path = utf8_path(*options.file);
  auto read = gates ? stream_laps(path, *gates) : stream_laps(path, GateSet{});
  if (const auto* error = std::get_if<CsvError>(&read)) return refused(*error, err);
  auto& laps = std::get<StreamedLaps>(read);
  tell_notes(laps.notes, err);
  if (!gates) {
    err << no_gates.str();
    return exit_code::USAGE;
  }
  out << (options.json ? laps_json(laps.table) : laps_table(laps.table)) << std::flush;
  return exit_code::DONE;
}

int print_streamed_summary(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  auto read = stream_summaries(utf8_path(*options.file));
  if (const auto* error = std::get_if<CsvError>(&read)) return refused(*error, err);
  const auto& summaries = std::get<StreamedSummaries>(read);
  tell_notes(summaries.notes, err);
  out << (options.json ? summary_json(summaries.flights) : summary_table(summaries.flights))
      << std::flush;
  return exit_code::DONE;
}

// The lap as a recording of its own, with the gates it was timed on beside it.
int export_lap(const ReviewOptions& options, const SkyvaneCsv& csv, std::ostream& err) {
  const auto gates = course_of(course_sources(options), *options.file, {}, err);
  if (!gates) return exit_code::USAGE;
  const auto flights = split_flights(csv);
  const LapTable table = find_laps(csv, flights, *gates);
  const Lap* lap = lap_named(table, *options.export_lap, {}, err, "--export-lap");
  if (lap == nullptr) return exit_code::USAGE;
  if (auto error = write_lap_file(utf8_path(*options.file), csv, flights, *lap, *gates,
                                  utf8_path(*options.out))) {
    err << "skyvane-review: " << error->message << '\n';
    return error->kind == AnalysisError::Kind::Unwritable ? exit_code::UNWRITABLE
                                                          : exit_code_of(*error);
  }
  return exit_code::DONE;
}

}  // namespace

// The course `sources` give; none after saying why on `err`. `of` names the recording
// in the message when there are two.
std::optional<GateSet> course_of(const CourseSources& sources, const std::string& file,
                                 std::string_view of, std::ostream& err) {
  // The result has three outcomes: an error, a set of gates, or an empty optional when nothing
  // failed but no gates were found. The first two messages differ, but both failures come back as
  // nullopt, so callers test one thing.
  auto chosen = course_gates(sources);
  if (const auto* error = std::get_if<GateError>(&chosen)) {
    err << "skyvane-review: " << error->message << '\n';
    return std::nullopt;
  }
  auto& gates = std::get<std::optional<GateSet>>(chosen);
  if (!gates) {
    err << "skyvane-review: no gates" << (of.empty() ? "" : " for ") << of
        << ": give --gate X1,Z1,X2,Z2 (start/finish first) or "
           "--gates FILE.json, or save them beside the recording as "
        << utf8_name(gates_file_path(utf8_path(file)).filename()) << '\n';
  }
  // `gates` is a reference into `chosen`, so a plain return would copy the set; the move also
  // passes an empty optional on after the message above.
  return std::move(gates);
}

// The lap `id` of `table`; none after saying so on `err`, where `option` asked for it.
const Lap* lap_named(const LapTable& table, const LapId& id, std::string_view of, std::ostream& err,
                     std::string_view option) {
  const Lap* lap = find_lap(table, id);
  if (lap == nullptr) {
    err << "skyvane-review: " << option << ": there is no lap " << lap_id_text(id)
        << (of.empty() ? " (the file has " : " in ") << of << (of.empty() ? "" : " (that file has ")
        << table.laps.size() << " lap" << (table.laps.size() == 1 ? "" : "s") << "; see --laps)\n";
  }
  return lap;
}

// Every kind other than Unreadable counts as a file that is not a Skyvane CSV, so a newly added
// kind would fall there too.
int exit_code_of(const CsvError& error) noexcept {
  return error.kind == CsvError::Kind::Unreadable ? exit_code::UNREADABLE
                                                  : exit_code::NOT_SKYVANE_CSV;
}

int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  if (options.library && !options.coach) return run_library(options, out, err);
  if (options.sync_video) return run_sync_video(options, out, err);
  if (!options.summary && !options.laps && !options.compare && !options.export_lap &&
      !options.coach) {
    // Only a build without Qt (SKYVANE_BUILD_APP off, as in the Windows build) comes here
    // for the window or --report: the program's main() opens the window where it is built.
    err << "skyvane-review: this skyvane-review is built without its window; use --summary, "
           "--laps or --compare FILE.csv (see --help)\n";
    return exit_code::USAGE;
  }
  // A summary and a lap list need a few columns, a pass over the file and no rows kept;
  // a comparison, an exported lap and the coach work on the rows themselves.
  if (!options.compare && !options.export_lap) {
    if (options.laps) return print_streamed_laps(options, out, err);
    if (!options.coach) return print_streamed_summary(options, out, err);
  }
  const CsvRead read = read_skyvane_csv(utf8_path(*options.file));
  if (const auto* error = std::get_if<CsvError>(&read)) return refused(*error, err);
  const auto& csv = std::get<SkyvaneCsv>(read);
  tell_notes(csv.notes, err);
  if (options.laps || options.compare) return print_laps(options, csv, out, err);
  if (options.export_lap) return export_lap(options, csv, err);
  return run_coach(options, csv, out, err);
}

}  // namespace skyvane::review
