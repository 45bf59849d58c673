// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/lap_export.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include "analysis/lap_file.h"
#include "review/laps/lap_choice.h"
#include "ui/core_path.h"

namespace skyvane::review {

// The choices are built in the order of `laps.laps`, so a position in the list is also the lap's
// index there.
std::optional<LapId> ask_lap_to_export(QWidget* parent, const LapTable& laps,
                                       const std::optional<LapId>& chosen) {
  QStringList choices;
  // `laps.best` is an index into the laps. It stays the offer when nothing is chosen or the chosen
  // lap is no longer in the table.
  int offered = int(laps.best.value_or(0));
  for (const Lap& lap : laps.laps) {
    // Read before the lap's text is added, the size is this lap's own position: 2 for the third
    // lap.
    if (chosen && lap.id == *chosen) offered = int(choices.size());
    choices << lap_choice_text(lap);
  }
  bool ok = false;
  const QString choice =
      QInputDialog::getItem(parent, QStringLiteral("Export lap"),
                            QStringLiteral("Lap to write as a recording of its own, with its "
                                           "course beside it:"),
                            choices, offered, false, &ok);
  // The dialog gives back the text, not the row. The first match is taken, so two laps must not
  // share a text; an empty table ends at -1 and returns none.
  const auto index = choices.indexOf(choice);
  if (!ok || index < 0) return std::nullopt;
  return laps.laps[std::size_t(index)].id;
}

QString ask_lap_file_path(QWidget* parent, const QString& recording, const LapId& lap) {
  QFileDialog dialog(parent, QStringLiteral("Export lap"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
  // A name typed without an ending gets this one.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  const QString suggested = window_path(lap_file_path(core_path(recording), lap));
  dialog.setDirectory(QFileInfo(suggested).absolutePath());
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString export_lap_file(const Recording& recording, const Lap& lap, const GateSet& gates,
                        const QString& path) {
  // Rows and flights come from the recording already in memory; both paths are turned from the
  // window's form into the core's.
  const auto error = write_lap_file(core_path(recording.path), recording.csv, recording.flights,
                                    lap, gates, core_path(path));
  return error ? QString::fromStdString(error->message) : QString();
}

}  // namespace skyvane::review
