// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/start_time.h"

#include <chrono>
#include <ctime>

namespace skyvane::video {

namespace {

// `count` digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

struct Fields {
  int year, month, day, hour, minute, second;
};

// ok() knows the length of each month, so 30 February fails. Second 60 is let through for leap
// seconds.
bool plausible(const Fields& f) {
  const std::chrono::year_month_day date{std::chrono::year(f.year),
                                         std::chrono::month(static_cast<unsigned>(f.month)),
                                         std::chrono::day(static_cast<unsigned>(f.day))};
  return date.ok() && f.hour <= 23 && f.minute <= 59 && f.second <= 60;
}

// "YYYY?MM?DD?hh?mm?ss" with the given separators at `at`.
std::optional<Fields> read_fields(std::string_view text, std::size_t at, char date_sep, char middle,
                                  char time_sep) {
  // The form is 19 characters long; this check keeps the fixed positions below inside the text.
  if (at + 19 > text.size()) return std::nullopt;
  if (text[at + 4] != date_sep || text[at + 7] != date_sep || text[at + 10] != middle ||
      text[at + 13] != time_sep || text[at + 16] != time_sep) {
    return std::nullopt;
  }
  const Fields f{digits(text, at, 4),      digits(text, at + 5, 2),  digits(text, at + 8, 2),
                 digits(text, at + 11, 2), digits(text, at + 14, 2), digits(text, at + 17, 2)};
  // digits() gives -1 for a bad field. These tests come first because plausible() casts month and
  // day to unsigned.
  if (f.year < 0 || f.month < 0 || f.day < 0 || f.hour < 0 || f.minute < 0 || f.second < 0 ||
      !plausible(f)) {
    return std::nullopt;
  }
  return f;
}

}  // namespace

std::optional<std::int64_t> parse_creation_time(std::string_view text) {
  const std::optional<Fields> f = read_fields(text, 0, '-', 'T', ':');
  if (!f) return std::nullopt;
  std::size_t at = 19;
  int millis = 0;
  if (at < text.size() && text[at] == '.') {
    // The fraction to the millisecond, rounded down; further digits only checked.
    ++at;
    // For ".1234" the digits add 100, 20 and 3; then the scale has dropped to 0 and the 4 adds
    // nothing, which leaves 123.
    int scale = 100;
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      millis += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    // A dot needs at least one digit after it.
    if (at == first) return std::nullopt;
  }
  if (at < text.size() && text[at] == 'Z') ++at;
  // Anything left over fails the whole text, so an offset such as "+01:00" is refused and not
  // misread as UTC.
  if (at != text.size()) return std::nullopt;
  using namespace std::chrono;
  const sys_days day = year_month_day{year(f->year), month(static_cast<unsigned>(f->month)),
                                      std::chrono::day(static_cast<unsigned>(f->day))};
  // Plain addition, so a second of 60 runs on into the next minute.
  const sys_seconds moment = day + hours(f->hour) + minutes(f->minute) + seconds(f->second);
  return moment.time_since_epoch().count() * 1000 + millis;
}

std::optional<std::int64_t> obs_name_time(std::string_view file_name) {
  // Tries each position in turn, which is how a prefix is skipped; the first real date and time
  // wins. A name under 19 characters never enters the loop.
  for (std::size_t at = 0; at + 19 <= file_name.size(); ++at) {
    const std::optional<Fields> f = read_fields(file_name, at, '-', ' ', '-');
    if (!f) continue;
    std::tm local{};
    // std::tm counts years from 1900 and months from 0.
    local.tm_year = f->year - 1900;
    local.tm_mon = f->month - 1;
    local.tm_mday = f->day;
    local.tm_hour = f->hour;
    local.tm_min = f->minute;
    local.tm_sec = f->second;
    local.tm_isdst = -1;  // the zone's rules say whether summer time applied then
    const std::time_t t = std::mktime(&local);
    // mktime() reports a time it cannot express as -1.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t) * 1000;
  }
  return std::nullopt;
}

}  // namespace skyvane::video
