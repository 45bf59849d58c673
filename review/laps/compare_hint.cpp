// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/laps/compare_hint.h"

#include <QAction>

#include "analysis/gates_file.h"
#include "ui/core_path.h"

namespace skyvane::review {

// Says the first thing that keeps two laps from being compared, tested in the order the pilot
// mends them: a recording, its gates, then laps. The order matters, as the gates file's name is
// worked out from the recording's path. Names come from the actions' own texts, so a renamed menu
// item is renamed here too. `place_start`, `add_split` and `compare_file` are read on every call
// and must not be null; `open` is read only without a recording.
QString compare_hint(const std::optional<QString>& recording, bool gates_set, std::size_t laps,
                     const CompareHintActions& actions) {
  // As the menu and the tool bar say them, without their keyboard marks.
  auto named = [](const QAction* action) {
    // "&Open..." becomes "Open". The text is a copy, so the action keeps its own.
    return action->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
  };
  const QString place = named(actions.place_start) + QStringLiteral(" in the Gates tool bar");
  const QString split = named(actions.add_split);
  const QString elsewhere = QStringLiteral("File > ") + named(actions.compare_file);
  if (!recording) {
    return QStringLiteral(
               "No laps yet: open a recording (File > %1), then draw its start/finish "
               "line on the track map with %2.")
        .arg(named(actions.open), place);
  }
  if (!gates_set) {
    return QStringLiteral(
               "No laps yet: draw the start/finish line across the track on the map "
               "with %1 (and the sectors' lines with %2), or open a recording with "
               "%3 beside it.")
        .arg(place, split, window_path(gates_file_path(core_path(*recording)).filename()));
  }
  if (laps == 0) {
    return QStringLiteral(
               "No lap completed: no flight crosses the start/finish line twice. "
               "Draw it again across the track on the map with %1.")
        .arg(place);
  }
  // Reached with any count above zero, while the words speak of one lap: the caller asks only
  // while it has no two laps to compare.
  return QStringLiteral(
             "One lap so far: a comparison needs two. Set it against a lap of "
             "another recording with %1.")
      .arg(elsewhere);
}

}  // namespace skyvane::review
