// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording's name within the library as the pilot's system writes paths: the index and
// the JSON keep '/' on every system, a text for people shows "week 1\monday.csv" on
// Windows and "week 1/monday.csv" elsewhere.

#include <string>

namespace skyvane {

std::string shown_path(const std::string& relative);

}  // namespace skyvane
