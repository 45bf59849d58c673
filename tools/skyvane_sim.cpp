// skyvane-sim: sends a simulated race flight, or replays a recorded one, as the
// game's telemetry datagrams. See --help.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/sim/sim_options.h"
#include "tools/sim/sim_runner.h"

namespace {

std::atomic<bool> stop_requested{false};

extern "C" void request_stop(int /*signal*/) { stop_requested.store(true); }

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::sim;
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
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
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);
  try {
    RunContext context{std::cerr, !options.quiet && isatty(STDERR_FILENO) == 1, stop_requested};
    return run_sim(options, context);
  } catch (const std::exception& e) {
    std::cerr << "skyvane-sim: " << e.what() << '\n';
    return exit_code::INTERNAL;
  }
}
