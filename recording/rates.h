// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logging rates a user picks from, in one list: the window's drop-down shows it and
// skyvane-record's --rate takes it, so the two never offer different rates.

#include <array>
#include <string_view>

namespace skyvane {

// The rate without a limit: a row for every datagram.
inline constexpr std::string_view RATE_UNLIMITED = "Max (Unlimited)";
// The rate a recording starts with until one is picked.
inline constexpr std::string_view DEFAULT_RATE = "10";

// The rate texts in the order offered: rows a second, then the one without a limit.
inline constexpr std::array<std::string_view, 7> RATE_CHOICES = {"1",  "2",  "5",           "10",
                                                                 "20", "50", RATE_UNLIMITED};

}  // namespace skyvane
