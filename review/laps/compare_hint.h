// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the compare tab says while it has no two laps to compare: what is missing, with
// the menu items and tools that give it, named as the pilot finds them.

#include <QString>
#include <cstddef>
#include <optional>

class QAction;

namespace skyvane::review {

struct CompareHintActions {
  const QAction* open = nullptr;          // File > Open...
  const QAction* place_start = nullptr;   // in the Gates tool bar
  const QAction* add_split = nullptr;     // in the Gates tool bar
  const QAction* compare_file = nullptr;  // File > Compare with a lap of another recording...
};

// `recording`: the path of the recording shown, none without one; `gates_set`: whether
// it has a course; `laps`: how many laps were found round it.
QString compare_hint(const std::optional<QString>& recording, bool gates_set, std::size_t laps,
                     const CompareHintActions& actions);

}  // namespace skyvane::review
