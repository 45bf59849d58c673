// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One plotted line's figures between the two cursors, as the values pane shows them.

#include <QString>
#include <optional>

#include "analysis/band_figures.h"

namespace skyvane::review {

struct BandLine {
  QString caption;                      // the line with its unit: "Throttle %"
  int decimals = 1;                     // as its value at the cursor is shown
  std::optional<ValueFigures> figures;  // in the plot's units; none without a value
};

}  // namespace skyvane::review
