// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours and fonts of the window.

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;
class QWidget;

namespace skyvane {

inline const QString COLOR_BG = QStringLiteral("#121212");
inline const QString COLOR_CARD = QStringLiteral("#1e1e1e");
inline const QString COLOR_ENTRY = QStringLiteral("#2d2d2d");
inline const QString COLOR_TEXT_PRIMARY = QStringLiteral("#ffffff");
inline const QString COLOR_TEXT_MUTED = QStringLiteral("#b0b0b0");
inline const QString COLOR_ACCENT = QStringLiteral("#00adb5");
inline const QString COLOR_GREEN = QStringLiteral("#00e676");
inline const QString COLOR_RED = QStringLiteral("#ff1744");
inline const QString COLOR_BORDER = QStringLiteral("#333333");
inline const QString COLOR_WHITE = QStringLiteral("white");
inline const QString COLOR_CREDIT = QStringLiteral("#666666");
inline const QString COLOR_TEXT_DISABLED = QStringLiteral("#757575");
// Beside green, cyan and red, the colours that tell lines apart on the dark background:
// the lap compared with the reference, split gates, the plots' further lines.
inline const QString COLOR_AMBER = QStringLiteral("#ffc107");
inline const QString COLOR_BLUE = QStringLiteral("#29b6f6");

// The font families of the window, in order of preference: "Segoe UI" and "Consolas"
// where installed (Windows), else the closest families Linux has.
inline const QStringList UI_FAMILIES{QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"),
                                     QStringLiteral("DejaVu Sans")};
inline const QStringList MONO_FAMILIES{QStringLiteral("Consolas"), QStringLiteral("Noto Sans Mono"),
                                       QStringLiteral("DejaVu Sans Mono")};

// Fonts in the first installed family of those lists (the first of a list where none
// is installed, and the toolkit's own fallback). Only after the QApplication exists.
QFont ui_font(int point_size, bool bold = false);
QFont mono_font(int point_size, bool bold = false);

// The toolkit's own text font for a widget of that class, every property of it set, so
// that it holds against the font a parent passes down (a group box's caption font).
QFont default_text_font(const QWidget* widget);

// The toolkit's own text colour (the style's, black with Fusion).
QString default_text_color();

// A widget's foreground (a label's text, a plain frame's line) on the background under
// it, through its palette: cheaper to start than a style sheet of its own, which is
// parsed, then matched against the widget again at every polish. For widgets that no
// style sheet rule names.
void set_palette_colors(QWidget* widget, const QString& fg, const QString& bg);

// The window's colours in every role the style draws the toolkit's own widgets from
// (menus, tool bars, tabs, drop-downs, scroll bars, splitters, tables): set on a window
// whose every part is to be dark, it passes down to all of them.
QPalette dark_palette();

// Windows of their own that `owner` parents directly (its message boxes and dialogs, a
// drop-down's list) take `owner`'s palette: those it has now, later ones as they are
// first shown, and again when anything else sets theirs. The toolkit gives a window the
// application's palette, not its parent's (a drop-down gives its list a menu's), and a
// box shown by a static function leaves no moment to set one before it is drawn. GUI
// thread only.
void share_palette_with_windows(QWidget* owner);

// The one-pixel border in COLOR_BORDER just inside `area`, as the window's boxes,
// entries and buttons draw it.
void draw_border(QPainter& painter, const QRect& area);

// Width in pixels of `chars` average characters ("0") of a font.
int char_width(const QFont& font, int chars);

}  // namespace skyvane
