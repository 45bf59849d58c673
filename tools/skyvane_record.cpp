// skyvane-record: records the game's telemetry into the window's CSV file, without
// the window. See --help.

#include <atomic>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tools/record/record_options.h"
#include "tools/record/record_runner.h"

namespace {

std::atomic<bool> stop_requested{false};

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::record;
  const std::vector<std::string> utf8 = skyvane::utf8_arguments(argc, argv);
  const std::vector<std::string_view> args(utf8.begin(), utf8.end());
  auto parsed = parse_record_options(args);
  if (auto* error = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "skyvane-record: " << error->message << '\n';
    return exit_code::USAGE;
  }
  const auto& options = std::get<RecordOptions>(parsed);
  if (options.help) {
    std::cout << record_help_text();
    return exit_code::DONE;
  }
  if (options.version) {
    std::cout << record_version_text();
    return exit_code::DONE;
  }
  skyvane::set_stop_flag_on_interrupt(stop_requested);
  try {
    RunContext context{std::cout, std::cerr, skyvane::stderr_is_terminal(), stop_requested};
    return run_record(options, context);
  } catch (const std::exception& e) {
    std::cerr << "skyvane-record: " << e.what() << '\n';
    return exit_code::INTERNAL;
  }
}
