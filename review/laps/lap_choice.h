// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks which lap of another recording to set against a lap of the one shown.

#include <QString>
#include <cstddef>
#include <optional>

#include "analysis/laps.h"

class QWidget;

namespace skyvane::review {

// A lap as the lists of laps offer it: "1.2  27.000 s  best".
QString lap_choice_text(const Lap& lap);

// The index in `laps` (of the recording at `path`) chosen to set against lap `reference`,
// its best offered first; none when the pilot cancels.
std::optional<std::size_t> ask_lap_elsewhere(QWidget* parent, const QString& path,
                                             const LapTable& laps, const LapId& reference);

}  // namespace skyvane::review
