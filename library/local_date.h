// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pilot's calendar day of a Timestamp cell (whole milliseconds since the Unix epoch),
// in the time zone the system is set to, as "YYYY-MM-DD"; and the time of day as
// "HH:MM". Each system keeps its own zone rules, so this is one file per system.

#include <cstdint>
#include <string>

namespace skyvane {

std::string local_date(std::int64_t unix_ms);
std::string local_time_of_day(std::int64_t unix_ms);

}  // namespace skyvane
