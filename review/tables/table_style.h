// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review's tables in the window's dark colours.

class QTableView;

namespace skyvane::review {

// Green figures on the card colour, the chosen row in the accent colour, grid lines in
// the border colour, and the header's captions muted on the entry colour: all through
// the palettes of the table and its header, which the style draws every part from.
void dark_table(QTableView* table);

}  // namespace skyvane::review
