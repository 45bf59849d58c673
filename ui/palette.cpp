#include "ui/palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace skyvane {

namespace {

// The first of `wanted` that is installed, else the first of them. Asked for a family
// that is not installed ("Segoe UI" on Linux), Qt searches fontconfig's whole fallback
// list for every font made from it, and searches again for each further family of a
// list; asking for the installed one gets the same font without the searches.
// QFontDatabase::hasFamily() is not used: for a missing family it resolves the
// system's aliases, which costs more than the searches it would save.
QString installed_family(const QStringList& wanted) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : wanted) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      return family;
    }
  }
  return wanted.front();
}

}  // namespace

QFont ui_font(int point_size, bool bold) {
  static const QString family = installed_family(UI_FAMILIES);
  QFont font;
  font.setFamily(family);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont mono_font(int point_size, bool bold) {
  static const QString family = installed_family(MONO_FAMILIES);
  QFont font;
  font.setFamily(family);
  font.setStyleHint(QFont::Monospace);
  // Every character is as wide as the next: shaping changes nothing in such a text
  // and costs a share of each repaint.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont default_text_font(const QWidget* widget) {
  QFont font = QApplication::font(widget);
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

QString default_text_color() {
  return QApplication::palette().color(QPalette::Active, QPalette::ButtonText).name();
}

void set_palette_colors(QWidget* widget, const QString& fg, const QString& bg) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(fg));
  palette.setColor(QPalette::Window, QColor(bg));
  widget->setPalette(palette);
}

void draw_border(QPainter& painter, const QRect& area) {
  painter.setPen(QColor(COLOR_BORDER));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
}

QString label_style(const QString& fg, const QString& bg) {
  return QStringLiteral("color: %1; background-color: %2;").arg(fg, bg);
}

QString button_style(const QString& fg, const QString& bg, const QString& pressed_fg,
                     const QString& pressed_bg) {
  QString pressed = QStringLiteral("background-color: %1;").arg(pressed_bg);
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

int char_width(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace skyvane
