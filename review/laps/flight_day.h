// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The day a flight was flown as the comparison's words give it: "27 Dec", with the year
// when it is not this one ("27 Dec 2025"), in English whatever the desktop's language,
// as every other word of the program.

#include <QDate>
#include <QString>
#include <cstdint>

namespace skyvane::review {

// The local calendar day of `unix_ms` (ms since the Unix epoch, a Timestamp cell), said
// against `today`.
QString flight_day_text(std::int64_t unix_ms, const QDate& today = QDate::currentDate());

}  // namespace skyvane::review
