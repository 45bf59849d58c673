// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar fields of a moment in the computer's own time zone.

#include <ctime>

namespace skyvane {

// Thread-safe (the systems' reentrant forms of localtime).
std::tm local_calendar(std::time_t t) noexcept;

}  // namespace skyvane
