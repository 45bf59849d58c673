// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's share of the CPU: the real TelemetryApp on Qt's offscreen platform,
// listening idle, then receiving and recording at "Max (Unlimited)".

#include <string>

#include "bench/loadtest/load_options.h"

namespace skyvane::loadtest {

// Prints the table; returns 0 if every recorded row was right, 1 if not, 2 if the
// window could not listen or record.
int run_window_load(const LoadOptions& options, const std::string& dir, int argc, char** argv);

}  // namespace skyvane::loadtest
