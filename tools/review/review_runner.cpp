#include "tools/review/review_runner.h"

#include "analysis/flight_summary.h"
#include "analysis/skyvane_csv.h"
#include "platform/utf8_path.h"
#include "tools/review/summary_output.h"

namespace skyvane::review {

int exit_code_of(const CsvError& error) noexcept {
  return error.kind == CsvError::Kind::Unreadable ? exit_code::UNREADABLE
                                                  : exit_code::NOT_SKYVANE_CSV;
}

int run_review(const ReviewOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.summary) {
    err << "skyvane-review: the review window is not built yet; use --summary FILE.csv for "
           "the flights' figures (see --help)\n";
    return exit_code::USAGE;
  }
  const CsvRead read = read_skyvane_csv(utf8_path(*options.file));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    err << "skyvane-review: " << error->message << '\n';
    return exit_code_of(*error);
  }
  const auto& csv = std::get<SkyvaneCsv>(read);
  for (const std::string& note : csv.notes) err << "skyvane-review: " << note << '\n';
  const auto flights = summarize_flights(csv);
  out << (options.json ? summary_json(flights) : summary_table(flights)) << std::flush;
  return exit_code::DONE;
}

}  // namespace skyvane::review
