// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/flat_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "ui/palette.h"

namespace skyvane {

namespace {
// Draws a push button entirely from four stored colours, with the size hint and the painting
// sharing the same border and padding numbers so that a button at its hinted size fits its
// caption.
constexpr int BORDER = 1;
constexpr int PAD_X = 6;
constexpr int PAD_Y = 2;
}  // namespace

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FlatButton::set_colors(const QColor& fg, const QColor& bg, const QColor& pressed_fg,
                            const QColor& pressed_bg) {
  fg_ = fg;
  bg_ = bg;
  pressed_fg_ = pressed_fg.isValid() ? pressed_fg : fg;
  pressed_bg_ = pressed_bg;
  QPalette colors = palette();
  colors.setColor(QPalette::ButtonText, fg);  // every colour group: disabled too
  colors.setColor(QPalette::Button, bg);
  setPalette(colors);
  // The pressed colours are not in the palette, so a change to those alone needs this call to be
  // drawn.
  update();
}

QSize FlatButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // A caption 40 pixels wide asks for 40 + 2 * (6 + 1) = 54.
  return {metrics.horizontalAdvance(text()) + 2 * (PAD_X + BORDER),
          metrics.height() + 2 * (PAD_Y + BORDER)};
}

QSize FlatButton::minimumSizeHint() const { return sizeHint(); }

void FlatButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const bool down = isDown();
  painter.fillRect(rect(), down ? pressed_bg_ : bg_);
  draw_border(painter, rect());
  painter.setPen(down ? pressed_fg_ : fg_);
  const int x = BORDER + PAD_X;
  const int y = BORDER + PAD_Y;
  // These insets match those in sizeHint(); change both together.
  painter.drawText(rect().adjusted(x, y, -x, -y), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

}  // namespace skyvane
