// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/compare_words.h"

#include <cmath>

#include "analysis/time_gain.h"

namespace skyvane::review {

// Takes the last value of the running time difference as the whole gap, positive when the other
// lap is the slower, and then looks for the sector entry that gave most of it in the same
// direction. An empty string means there is no finite gap to speak of.
QString compare_words(const LapComparison& comparison, const QString& reference_name) {
  if (comparison.delta_s.empty()) return {};
  const QString lap = QString::fromStdString(lap_id_text(comparison.other));
  const double delta = comparison.delta_s.back();
  if (!std::isfinite(delta)) return {};
  // Said to the thousandth, as lap times are: what rounds to nothing is level.
  if (std::round(std::abs(delta) * 1000) == 0) {
    // A gap of 0.0004 s is 0.4 thousandths and rounds to 0, so it is level; 0.0006 s is not.
    return QStringLiteral("Lap %1 is level with %2").arg(lap, reference_name);
  }
  const bool behind = delta > 0;
  QString words =
      QStringLiteral("Lap %1 is %2 s %3 %4")
          .arg(lap, QString::number(std::abs(delta), 'f', 3),
               behind ? QStringLiteral("behind") : QStringLiteral("ahead of"), reference_name);
  const auto sectors = sector_deltas(comparison);
  // A single sector would only say the whole gap again.
  if (sectors.size() < 2) return words;
  // Where most of it was lost when behind, gained when ahead.
  const SectorDelta* most = nullptr;
  for (const SectorDelta& s : sectors) {
    // Turned so that what went the way of the whole is positive. When ahead, a sector at -0.3
    // makes 0.3, and one at +0.1 makes -0.1 and is passed over.
    const double made = behind ? s.seconds : -s.seconds;
    if (made > 0 && (most == nullptr || made > (behind ? most->seconds : -most->seconds))) {
      most = &s;
    }
  }
  if (most == nullptr) return words;
  // `first` and `last` count from 0, and an entry may span several sectors: 1 to 2 reads "S2-S3".
  QString sector = QStringLiteral("S%1").arg(most->first + 1);
  if (most->last != most->first) sector += QStringLiteral("-S%1").arg(most->last + 1);
  return words + QStringLiteral("; %1 s of it in %2")
                     .arg(QString::number(std::abs(most->seconds), 'f', 2), sector);
}

}  // namespace skyvane::review
