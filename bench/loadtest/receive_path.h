// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receive path under load: the ceiling and Skyvane at each rate, the loss-free
// rate of each, and a long run of Skyvane.

#include <string>

#include "bench/loadtest/load_options.h"

namespace skyvane::loadtest {

// Prints the tables; returns 0 if every row of every trial was right, else 1.
int run_receive_path(const LoadOptions& options, const std::string& dir);

}  // namespace skyvane::loadtest
