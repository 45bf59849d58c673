// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/card_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include "ui/palette.h"

namespace skyvane {

namespace {
// Paints a captioned box without the style's help and keeps the layout clear of the caption.
// caption_height() ties the two together: set_margins() takes the top margin from it, and
// paintEvent() the caption's strip and the border's top edge.
constexpr int BORDER = 1;
constexpr int CAPTION_LEFT = 6;    // the gap in the border, from the box's left edge
constexpr int CAPTION_INDENT = 2;  // the caption's text, from the gap's left end
}  // namespace

CardBox::CardBox(const QString& title, const QColor& title_color, const QMargins& inside,
                 QWidget* parent)
    : QGroupBox(title, parent), title_color_(title_color), inside_(inside) {
  set_margins();
}

int CardBox::caption_height() const { return QFontMetrics(font()).height(); }

void CardBox::set_margins() {
  // With `inside` at 8 and a caption 16 pixels high, the top margin is 24 and the others 9.
  setContentsMargins(inside_ + QMargins(BORDER, caption_height(), BORDER, BORDER));
}

void CardBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(COLOR_CARD));
  const QRect frame(0, frame_top(), width(), height() - frame_top());
  const QRect caption(CAPTION_LEFT, 0, fontMetrics().horizontalAdvance(title()), caption_height());
  // Leaves the gap in the border; the clip must be lifted again before the caption is drawn there.
  painter.setClipRegion(QRegion(rect()).subtracted(caption));
  draw_border(painter, frame);
  painter.setClipping(false);
  painter.setPen(title_color_);
  painter.drawText(caption.translated(CAPTION_INDENT, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   title());
}

void CardBox::changeEvent(QEvent* event) {
  // The base class goes first, or its margins would replace these.
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    set_margins();
  }
}

}  // namespace skyvane
