// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review: looks back at a recorded CSV file. See --help.

#include <iostream>

#include "cli/run_main.h"
#include "platform/console.h"
#include "tools/review/review_options.h"
#include "tools/review/review_runner.h"

#if defined(SKYVANE_REVIEW_WINDOW)
#include "tools/review/review_main.h"
#endif

namespace {

int review(const skyvane::review::ReviewOptions& options, int argc, char** argv) {
  using namespace skyvane::review;
#if defined(SKYVANE_REVIEW_WINDOW)
  if (!options.summary && !options.laps && !options.compare && !options.export_lap &&
      !options.coach && !options.sync_video && (!options.library || options.report)) {
    // The window's build also writes overlay videos and subtitles (run_review_window).
    return run_review_window(options, argc, argv);
  }
#else
  (void)argc;
  (void)argv;
#endif
  return run_review(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::review;
  skyvane::use_parent_console();
  // The lambda brings argc and argv along, since run_main() hands its callback only the parsed
  // options.
  return skyvane::run_main(
      {"skyvane-review", review_help_text()}, argc, argv, parse_review_options,
      [&](const ReviewOptions& options) { return review(options, argc, argv); });
}
