// SPDX-License-Identifier: GPL-3.0-or-later
// The day a flight was flown as the comparison's words say it: the local calendar day,
// in English, with the year only when it is not this one.

#include <gtest/gtest.h>

#include <QDateTime>

#include "review/laps/flight_day.h"

namespace skyvane::review {
namespace {

std::int64_t local_ms(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch();
}

TEST(FlightDay, TheLocalDayWithTheYearOnlyWhenItIsNotThisOne) {
  struct Case {
    const char* name;
    std::int64_t flown;
    QDate today;
    const char* said;
  } cases[] = {
      {"earlier this year", local_ms(2026, 12, 27, 12, 0), QDate(2026, 12, 31), "27 Dec"},
      {"last year", local_ms(2025, 12, 27, 12, 0), QDate(2026, 1, 2), "27 Dec 2025"},
      {"a later year", local_ms(2027, 3, 1, 12, 0), QDate(2026, 6, 1), "1 Mar 2027"},
      // The pilot's own clock decides the day, whatever the day is in UTC.
      {"just after local midnight", local_ms(2026, 3, 1, 0, 30), QDate(2026, 3, 1), "1 Mar"},
      {"just before local midnight", local_ms(2026, 5, 31, 23, 30), QDate(2026, 7, 1), "31 May"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flight_day_text(c.flown, c.today).toStdString(), c.said);
  }
}

// Every month by its English short name, whatever language the desktop speaks.
TEST(FlightDay, EveryMonthByItsEnglishShortName) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(flight_day_text(local_ms(2026, m, 15, 12, 0), QDate(2026, 1, 1)).toStdString(),
              std::string("15 ") + months[m - 1]);
  }
}

}  // namespace
}  // namespace skyvane::review
