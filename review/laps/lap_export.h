// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Export lap...: one lap of the recording shown as a recording of its own, with
// its course beside it (analysis/lap_file.h), to hand to a friend to race against.

#include <QString>
#include <optional>

#include "analysis/gate.h"
#include "analysis/laps.h"
#include "review/recording.h"

class QWidget;

namespace skyvane::review {

// Which lap of `laps` to export, from a list of them with `chosen` (else the best) offered
// first; none when the pilot cancels.
std::optional<LapId> ask_lap_to_export(QWidget* parent, const LapTable& laps,
                                       const std::optional<LapId>& chosen);

// Where to write lap `lap` of the recording at `recording`: "NAME lap 1.2.csv" beside it
// to begin with; empty when the pilot cancels.
QString ask_lap_file_path(QWidget* parent, const QString& recording, const LapId& lap);

// Writes the lap to `path` and `gates` beside it; what went wrong, empty when both were
// written.
QString export_lap_file(const Recording& recording, const Lap& lap, const GateSet& gates,
                        const QString& path);

}  // namespace skyvane::review
