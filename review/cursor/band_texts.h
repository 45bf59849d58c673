// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the figures between the two cursors, as the values pane shows them and
// measures its width by.

#include <QString>
#include <optional>

#include "analysis/band_figures.h"

namespace skyvane::review {

// "2.500 s": to the millisecond, as the cursor's own time.
QString band_seconds_text(double seconds);
// "12.34 m"; a dash for none.
QString band_distance_text(std::optional<double> metres);
// "4.50 / 6.00 / 5.25": lowest, highest and mean at the line's decimals; a dash for
// none. A figure that rounds to zero reads "0.00", not "-0.00".
QString band_figures_text(const std::optional<ValueFigures>& figures, int decimals);

}  // namespace skyvane::review
