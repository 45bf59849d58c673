// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/lap_choice.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include "analysis/lap_output.h"

namespace skyvane::review {

QString lap_choice_text(const Lap& lap) {
  return QStringLiteral("%1  %2 s%3")
      .arg(QString::fromStdString(lap_id_text(lap.id)),
           QString::fromStdString(time_text(lap.time_s)),
           lap.best ? QStringLiteral("  best") : QString());
}

std::optional<std::size_t> ask_lap_elsewhere(QWidget* parent, const QString& path,
                                             const LapTable& laps, const LapId& reference) {
  QStringList choices;
  for (const Lap& lap : laps.laps) choices << lap_choice_text(lap);
  bool chosen = false;
  const QString choice = QInputDialog::getItem(
      parent, QStringLiteral("Compare with a lap of another recording"),
      QStringLiteral("Lap of %1 to set against lap %2:")
          .arg(QFileInfo(path).fileName(), QString::fromStdString(lap_id_text(reference))),
      choices, int(laps.best.value_or(0)), false, &chosen);
  const auto index = choices.indexOf(choice);
  if (!chosen || index < 0) return std::nullopt;
  return std::size_t(index);
}

}  // namespace skyvane::review
