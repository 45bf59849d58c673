// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-loadtest: the receive path against this machine's ceiling, and the window's
// share of the CPU. See bench/README.md for what it prints and the figures it gave.

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/loadtest/load_options.h"
#include "bench/loadtest/proc_stats.h"
#include "bench/loadtest/receive_path.h"
#include "cli/exit_code.h"
#include "cli/run_main.h"

#if defined(SKYVANE_LOADTEST_WINDOW)
#include "bench/loadtest/window_load.h"
#endif

namespace {

// The directory the CSV files go to, removed at the end unless asked to keep it.
class WorkDir {
 public:
  WorkDir(const std::string& chosen, bool keep) : keep_(keep || !chosen.empty()) {
    if (!chosen.empty()) {
      path_ = chosen;
      std::filesystem::create_directories(path_);
      return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyvane-loadtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a directory in " +
                               std::filesystem::temp_directory_path().string());
    }
    path_ = pattern;
  }
  ~WorkDir() {
    if (!keep_) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool keep_;
};

int measure(const skyvane::loadtest::LoadOptions& options, int argc, char** argv) {
  using namespace skyvane::loadtest;
  WorkDir dir(options.dir, options.keep_files);
  std::printf("# skyvane-loadtest\n\nMachine: %s\n", machine_summary().c_str());
  if (options.window) {
#if defined(SKYVANE_LOADTEST_WINDOW)
    return run_window_load(options, dir.path(), argc, argv);
#else
    (void)argc;
    (void)argv;
    std::fputs("skyvane-loadtest: built without the window\n", stderr);
    return skyvane::exit_code::USAGE;
#endif
  }
  return run_receive_path(options, dir.path());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skyvane::loadtest;
  return skyvane::run_main(
      {"skyvane-loadtest", load_usage()}, argc, argv, parse_load_options,
      [&](const LoadOptions& options) { return measure(options, argc, argv); });
}
