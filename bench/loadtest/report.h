// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load tool's tables, in Markdown so that they can go into a README as they are.

#include <string>
#include <vector>

#include "bench/loadtest/trial.h"

namespace skyvane::loadtest {

// "max" for 0, else the rate with thousands separated: "10,000".
std::string rate_text(double rate);

// One table row per trial: what was sent, what came out, what it cost.
void print_trials(const std::vector<TrialResult>& trials);

// Skyvane against the receiver named `against` at each rate that both ran.
void print_ratios(const std::vector<TrialResult>& trials, const std::string& against);

// A row check that failed, with its first problem; nothing for a good one.
void print_problems(const std::vector<TrialResult>& trials);

}  // namespace skyvane::loadtest
