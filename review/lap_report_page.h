// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's page of laps: the lap table as --laps prints it, and the best lap set
// against the second best.

#include "analysis/laps.h"
#include "review/recording.h"

class QPainter;
class QRectF;

namespace skyvane::review {

void paint_laps_page(QPainter& painter, const QRectF& page, const Recording& recording,
                     const LapTable& laps);

}  // namespace skyvane::review
