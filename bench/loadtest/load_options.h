// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of skyvane-loadtest.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"

namespace skyvane::loadtest {

struct LoadOptions {
  std::vector<double> rates{500, 1000, 10000, 50000, 0};  // per second; 0: as fast as possible
  double seconds = 5.0;                                   // per trial at a fixed rate
  int search_steps = 6;                                   // trials per loss-free search
  double search_seconds = 2.0;                            // per search trial
  double soak_rate = 10000;
  double soak_seconds = 60.0;  // 0: no long run
  std::uint64_t check_every = 1;
  std::string dir;  // where the CSV files go; empty: a fresh temporary directory
  bool keep_files = false;
  bool forward = false;  // also Skyvane passing everything on (two raw targets, one JSON)

  bool window = false;  // the window's figures instead of the receive path's
  double window_seconds = 10.0;
  double window_rate = 500;

  bool help = false;
  bool version = false;
};

// What --help prints.
const char* load_usage();

// Reads the arguments after the program's name (cli/command_line.h).
std::variant<LoadOptions, OptionsError> parse_load_options(std::span<const std::string_view> args);

}  // namespace skyvane::loadtest
