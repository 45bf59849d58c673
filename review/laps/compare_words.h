// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two laps compared, said in one line: who is ahead, by how much, and where most of it
// was made.

#include <QString>

#include "analysis/lap_compare.h"

namespace skyvane::review {

// "Lap 1.2 is 0.524 s behind the personal best (lap 2.1 in monday.csv, 27 Dec); 0.31 s of
// it in S2": the other lap against the reference, named `reference_name`; the sector part
// only when the laps have sectors and one of them went the way of the whole.
QString compare_words(const LapComparison& comparison, const QString& reference_name);

}  // namespace skyvane::review
