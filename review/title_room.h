// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room for a dialog's title: a small dialog (a question with one line to type or one
// choice to make) is sized by its contents, and a window manager then cuts the title in
// its middle ("Exclud...he lap"). Titles are kept short, and each such dialog at least as
// wide as its title in a title bar, beside the bar's icon and buttons.

class QWidget;
class QString;

namespace skyvane::review {

// What a title bar takes besides the title: the icon and three buttons, generously.
inline constexpr int TITLE_BAR_EXTRA = 160;
// The longest title a dialog of this program has, in characters.
inline constexpr int TITLE_MOST_CHARS = 30;

// The width the title needs in `dialog`'s title bar, px.
int title_room(const QWidget& dialog, const QString& title);
// Makes `dialog` at least that wide.
void fit_title(QWidget& dialog);

}  // namespace skyvane::review
