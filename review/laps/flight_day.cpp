// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/flight_day.h"

#include <QDateTime>

namespace skyvane::review {

// Gives the local calendar day in English, with the year only when it differs from that of
// `today`. Month names come from a table of its own, not from the desktop's language.
QString flight_day_text(std::int64_t unix_ms, const QDate& today) {
  static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate day = QDateTime::fromMSecsSinceEpoch(unix_ms, Qt::LocalTime).date();
  // Must come before the table is read: an invalid date has month 0, which would index -1.
  if (!day.isValid()) return {};
  QString text = QStringLiteral("%1 %2").arg(day.day()).arg(QLatin1String(MONTHS[day.month() - 1]));
  if (day.year() != today.year()) text += QStringLiteral(" %1").arg(day.year());
  return text;
}

}  // namespace skyvane::review
