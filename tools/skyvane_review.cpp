// skyvane-review: looks back at a recorded CSV file. See --help.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tools/review/review_options.h"
#include "tools/review/review_runner.h"

#if defined(SKYVANE_REVIEW_WINDOW)
#include "tools/review/review_main.h"
#endif

int main(int argc, char** argv) {
  using namespace skyvane::review;
  const std::vector<std::string> utf8 = skyvane::utf8_arguments(argc, argv);
  const std::vector<std::string_view> args(utf8.begin(), utf8.end());
  auto parsed = parse_review_options(args);
  if (auto* error = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "skyvane-review: " << error->message << '\n';
    return exit_code::USAGE;
  }
  const auto& options = std::get<ReviewOptions>(parsed);
  if (options.help) {
    std::cout << review_help_text();
    return exit_code::DONE;
  }
  if (options.version) {
    std::cout << review_version_text();
    return exit_code::DONE;
  }
  try {
#if defined(SKYVANE_REVIEW_WINDOW)
    if (!options.summary && !options.laps && !options.compare)
      return run_review_window(options, argc, argv);
#endif
    return run_review(options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "skyvane-review: " << e.what() << '\n';
    return exit_code::INTERNAL;
  }
}
