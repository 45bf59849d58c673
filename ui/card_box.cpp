#include "ui/card_box.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include "ui/palette.h"

namespace skyvane {

namespace {
constexpr int CAPTION_LEFT = 6;    // the gap in the border, from the box's left edge
constexpr int CAPTION_INDENT = 2;  // the caption's text, from the gap's left end
}  // namespace

CardBox::CardBox(const QString& title, const QColor& title_color, const QMargins& margins,
                 QWidget* parent)
    : QGroupBox(title, parent), title_color_(title_color), margins_(margins) {
  setContentsMargins(margins_);
}

int CardBox::frame_top() { return qRound(0.7 * QFontMetrics(QApplication::font()).height()); }

void CardBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect frame(0, frame_top(), width(), height() - frame_top());
  painter.fillRect(frame, QColor(COLOR_CARD));
  const QFontMetrics metrics(font());
  const QRect caption(CAPTION_LEFT, 0, metrics.horizontalAdvance(title()), metrics.height());
  painter.setClipRegion(QRegion(rect()).subtracted(caption));
  draw_border(painter, frame);
  painter.setClipping(false);
  painter.setPen(title_color_);
  painter.drawText(caption.translated(CAPTION_INDENT, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   title());
}

void CardBox::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    setContentsMargins(margins_);
  }
}

}  // namespace skyvane
