// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A count with its noun in the right number, "1 lap" and "2 laps", for every text of the
// library the pilot reads, the window's and the command line's alike.

#include <cstddef>
#include <string>
#include <string_view>

namespace skyvane {

// "1 course", "0 courses", "3 courses": the noun as given for one, else `many`.
std::string count_text(std::size_t n, std::string_view one, std::string_view many);
// The same for a noun whose plural only adds an "s" ("flight", "file", "recording").
std::string count_text(std::size_t n, std::string_view one);

}  // namespace skyvane
