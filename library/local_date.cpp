// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <ctime>

#include "library/local_date.h"
#include "platform/local_time.h"

namespace skyvane {
namespace {

std::tm local_tm(std::int64_t unix_ms) {
  // Floor division, so a moment before 1970 falls on the day before, not after.
  std::int64_t seconds = unix_ms / 1000;
  if (unix_ms % 1000 < 0) --seconds;
  return local_calendar(static_cast<std::time_t>(seconds));
}

}  // namespace

std::string local_date(std::int64_t unix_ms) {
  const std::tm tm = local_tm(unix_ms);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

std::string local_time_of_day(std::int64_t unix_ms) {
  const std::tm tm = local_tm(unix_ms);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return text;
}

}  // namespace skyvane
