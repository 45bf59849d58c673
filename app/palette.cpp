/*
 * Builds the fonts, style sheet strings and text widths that widgets are given. Nothing here keeps
 * state, but the default font and colour are read from the running QApplication at each call, so a
 * later theme change does not reach values already returned.
 */
#include "app/palette.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace skyvane {

QFont ui_font(int point_size, bool bold) {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"),
                               QStringLiteral("DejaVu Sans")});
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont mono_font(int point_size, bool bold) {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("Consolas"), QStringLiteral("Noto Sans Mono"),
                               QStringLiteral("DejaVu Sans Mono")});
  // Steers the fallback to a fixed-width font when none of the families is installed.
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont default_text_font(const QWidget* widget) {
  QFont font = QApplication::font(widget);
  // Marks each property as explicitly set, so a parent widget's font does not replace any of them.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

QString default_text_color() {
  return QApplication::palette().color(QPalette::Active, QPalette::ButtonText).name();
}

QString label_style(const QString& fg, const QString& bg) {
  return QStringLiteral("color: %1; background-color: %2;").arg(fg, bg);
}

QString button_style(const QString& fg, const QString& bg, const QString& pressed_fg,
                     const QString& pressed_bg) {
  QString pressed = QStringLiteral("background-color: %1;").arg(pressed_bg);
  // With an empty pressed_fg the pressed rule names no text colour, and the button keeps fg from
  // the base rule.
  if (!pressed_fg.isEmpty()) {
    pressed += QStringLiteral(" color: %1;").arg(pressed_fg);
  }
  return QStringLiteral(
             "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
             "padding: 2px 6px; }"
             "QPushButton:pressed { %4 }"
             "QPushButton:disabled { background-color: %2; }")
      .arg(fg, bg, COLOR_BORDER, pressed);
}

QString progress_bar_style() {
  return QStringLiteral(
             "QProgressBar { background-color: %1; border: none; "
             "min-height: 15px; max-height: 15px; }"
             "QProgressBar::chunk { background-color: %2; }")
      .arg(COLOR_BORDER, COLOR_ACCENT);
}

// Scales the advance of one '0': at 8 px, 10 chars give 80. Wider letters in a proportional font
// can need more.
int char_width(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace skyvane
