// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/review_runner.h"

#include "analysis/course_gates.h"
#include "analysis/flight_summary.h"
#include "analysis/gates_file.h"
#include "analysis/lap_compare.h"
#include "analysis/lap_json.h"
#include "analysis/lap_output.h"
#include "analysis/laps.h"
#include "analysis/skyvane_csv.h"
#include "analysis/summary_output.h"
#include "platform/utf8_path.h"

namespace skyvane::review {
namespace {

int print_laps(const ReviewOptions& options, const SkyvaneCsv& csv, std::ostream& out,
               std::ostream& err) {
  auto chosen = course_gates(course_sources(options));
  if (const auto* error = std::get_if<GateError>(&chosen)) {
    err << "skyvane-review: " << error->message << '\n';
    return exit_code::USAGE;
  }
  const auto& gates = std::get<std::optional<GateSet>>(chosen);
  if (!gates) {
    err << "skyvane-review: no gates: give --gate X1,Z1,X2,Z2 (start/finish first) or "
           "--gates FILE.json, or save them beside the recording as "
        << utf8_name(gates_file_path(utf8_path(*options.file)).filename()) << '\n';
    return exit_code::USAGE;
  }
  const LapTable table = find_laps(csv, *gates);
  if (!options.compare) {
    out << (options.json ? laps_json(table) : laps_table(table)) << std::flush;
    return exit_code::DONE;
  }
  const Lap* laps[2] = {find_lap(table, options.compare->first),
                        find_lap(table, options.compare->second)};
  for (std::size_t k = 0; k < 2; ++k) {
    if (laps[k] == nullptr) {
      const LapId id = k == 0 ? options.compare->first : options.compare->second;
      err << "skyvane-review: --compare: there is no lap " << lap_id_text(id) << " (the file has "
          << table.laps.size() << " lap" << (table.laps.size() == 1 ? "" : "s")
          << "; see --laps)\n";
      return exit_code::USAGE;
    }
  }
  const LapComparison comparison = compare_laps(csv, *laps[0], *laps[1]);
  out << (options.json ? compare_json(comparison) : compare_table(comparison, *laps[0], *laps[1]))
      << std::flush;
  return exit_code::DONE;
}

}  // namespace

int exit_code_of(const CsvError& error) noexcept {
  return error.kind == CsvError::Kind::Unreadable ? exit_code::UNREADABLE
                                                  : exit_code::NOT_SKYVANE_CSV;
}

int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.summary && !options.laps && !options.compare) {
    // Only a build without Qt (SKYVANE_BUILD_APP off, as in the Windows build) comes here
    // for the window or --report: the program's main() opens the window where it is built.
    err << "skyvane-review: this skyvane-review is built without its window; use --summary, "
           "--laps or --compare FILE.csv (see --help)\n";
    return exit_code::USAGE;
  }
  const CsvRead read = read_skyvane_csv(utf8_path(*options.file));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    err << "skyvane-review: " << error->message << '\n';
    return exit_code_of(*error);
  }
  const auto& csv = std::get<SkyvaneCsv>(read);
  for (const std::string& note : csv.notes) err << "skyvane-review: " << note << '\n';
  if (options.laps || options.compare) return print_laps(options, csv, out, err);
  const auto flights = summarize_flights(csv);
  out << (options.json ? summary_json(flights) : summary_table(flights)) << std::flush;
  return exit_code::DONE;
}

}  // namespace skyvane::review
