// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/lap_choice.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include "analysis/lap_output.h"
#include "review/title_room.h"

namespace skyvane::review {

// Offers a recording's laps in a modal list and gives back the index of the one taken. The texts
// are both what the pilot reads and the key by which the answer is found again, so they are listed
// in the order of the table and the position found is the lap's index.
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
  QInputDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Lap to compare with"));
  dialog.setLabelText(
      QStringLiteral("Lap of %1 to set against lap %2:")
          .arg(QFileInfo(path).fileName(), QString::fromStdString(lap_id_text(reference))));
  dialog.setComboBoxItems(choices);
  dialog.setComboBoxEditable(false);
  // Without a best lap the first is offered. With no laps at all, value() gives an empty string
  // instead of reading past the end.
  dialog.setTextValue(choices.value(int(laps.best.value_or(0))));
  fit_title(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog returns text, not a row. The lap's id at its start tells apart two laps of equal
  // time.
  const auto index = choices.indexOf(dialog.textValue());
  if (index < 0) return std::nullopt;
  return std::size_t(index);
}

}  // namespace skyvane::review
