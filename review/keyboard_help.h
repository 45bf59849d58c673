// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help > Keyboard: every key of a window, read from its actions as they are when asked,
// so a key added anywhere in the window is listed without being written down twice, and
// the keys and gestures the plots and the map take themselves.

#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace skyvane::review {

struct KeyLine {
  QString keys;  // "Ctrl+S", "]"; for a gesture, what the hand does
  QString what;  // the action's text without its mnemonic
};

// The window's actions that have a key, in the order they were made, each once, then
// the keys and gestures of the plots and the map.
std::vector<KeyLine> keyboard_lines(const QWidget& window);

// The list in a dialog of its own, modal to `window`, closed by the pilot.
void show_keyboard_help(QWidget* window);

}  // namespace skyvane::review
