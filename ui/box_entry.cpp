// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/box_entry.h"

#include <QPainter>
#include <QPalette>

#include "ui/palette.h"

namespace skyvane {

BoxEntry::BoxEntry(QWidget* parent) : QLineEdit(parent) {
  // The style's own frame is thicker: the text keeps one pixel of border around it.
  setFrame(false);
  setTextMargins(1, 1, 1, 1);
  QPalette colors = palette();
  colors.setColor(QPalette::Text, QColor(COLOR_TEXT_PRIMARY));  // the insertion cursor too
  colors.setColor(QPalette::Base, QColor(COLOR_ENTRY));
  colors.setColor(QPalette::Highlight, QColor(COLOR_ACCENT));
  setPalette(colors);
}

namespace {
// QLineEdit keeps one pixel above and below the text; the border takes one more.
QSize with_height(QSize size, const QFontMetrics& metrics) {
  size.setHeight(metrics.height() + 2 * (1 + 1));
  return size;
}
}  // namespace

QSize BoxEntry::sizeHint() const { return with_height(QLineEdit::sizeHint(), fontMetrics()); }

QSize BoxEntry::minimumSizeHint() const {
  return with_height(QLineEdit::minimumSizeHint(), fontMetrics());
}

void BoxEntry::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
  }
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  draw_border(painter, rect());
}

}  // namespace skyvane
