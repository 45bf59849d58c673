// skyvane-sim: sends a simulated race flight, or replays a recorded one, as the
// game's telemetry datagrams. See --help.

#include <atomic>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_runner.h"

namespace {

std::atomic<bool> stop_requested{false};

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::sim;
  const std::vector<std::string> utf8 = skyvane::utf8_arguments(argc, argv);
  const std::vector<std::string_view> args(utf8.begin(), utf8.end());
  auto parsed = parse_sim_options(args);
  if (auto* error = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "skyvane-sim: " << error->message << '\n';
    return exit_code::USAGE;
  }
  const auto& options = std::get<SimOptions>(parsed);
  if (options.help) {
    std::cout << sim_help_text();
    return exit_code::DONE;
  }
  if (options.version) {
    std::cout << sim_version_text();
    return exit_code::DONE;
  }
  skyvane::set_stop_flag_on_interrupt(stop_requested);
  try {
    RunContext context{std::cerr, !options.quiet && skyvane::stderr_is_terminal(), stop_requested};
    return run_sim(options, context);
  } catch (const std::exception& e) {
    std::cerr << "skyvane-sim: " << e.what() << '\n';
    return exit_code::INTERNAL;
  }
}
