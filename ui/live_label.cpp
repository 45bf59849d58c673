// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/live_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace skyvane {

LiveLabel::LiveLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // It draws its own background (below), so a new text repaints this label alone, not
  // the frames and group box under it. The style sheet's background alone would not do:
  // Qt counts a widget with a style-sheet background as see-through and paints every
  // widget under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The parent's layout places this label while handling the parent's LayoutRequest,
  // before the parent's event filters see it.
  parent->installEventFilter(this);
}

void LiveLabel::set_live_text(const QString& text) {
  if (text == this->text()) {
    return;
  }
  // Made of characters all as wide as "0", a text as long as the last one is as wide:
  // measuring it would cost as much as drawing it.
  const bool even = is_even(text);
  const bool same_width = even && shown_even_ && text.size() == this->text().size();
  shown_even_ = even;
  setText(text);
  // Not sizeHint(): a label's hint is never below its minimum size, which holds it.
  if (held_ && !fixed_width_ && !same_width &&
      QFontMetricsF(font()).horizontalAdvance(text) != width_held_) {
    let_go();
  }
}

void LiveLabel::set_fixed_chars(int chars) {
  fixed_width_ = true;
  setFixedWidth(qCeil(QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')) * chars));
}

void LiveLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // What Qt would paint under a see-through label: the window colour, then the
  // background its style sheet gives.
  painter.fillRect(rect(), palette().brush(backgroundRole()));
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  const QRect area = contentsRect();
  const qreal text_width = fixed_width_ ? QFontMetricsF(font()).horizontalAdvance(text()) : 0;
  if (text_width <= area.width()) {
    painter.end();
    QLabel::paintEvent(event);
    return;
  }
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.translate(area.left(), 0);
  painter.scale(area.width() / text_width, 1.0);
  painter.drawText(QRectF(0, area.top(), text_width, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
}

bool LiveLabel::eventFilter(QObject* watched, QEvent* event) {
  if (!held_ && event->type() == QEvent::LayoutRequest && watched == parentWidget() &&
      isVisible()) {
    hold_size();
  }
  return QLabel::eventFilter(watched, event);
}

bool LiveLabel::is_even(const QString& text) {
  if (!held_) {
    return false;
  }
  // Fixed-pitch fonts do not kern, so a text of such characters is as wide as the sum
  // of its characters (fontconfig does not always say whether a font is fixed-pitch).
  // Each character is measured once, when first shown: measuring one the font lacks
  // means a search through the fallback fonts.
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) {
      return false;
    }
    auto& even = even_[c.unicode()];
    if (even == UNKNOWN) {
      even = QFontMetricsF(font()).horizontalAdvance(c) == zero_advance_ ? EVEN : UNEVEN;
    }
    if (even == UNEVEN) {
      return false;
    }
  }
  return true;
}

void LiveLabel::hold_size() {
  own_minimum_ = minimumSize();
  own_maximum_ = maximumSize();
  width_held_ = QFontMetricsF(font()).horizontalAdvance(text());
  if (zero_advance_ == 0) {  // the font is final once the label is laid out
    zero_advance_ = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
  }
  held_ = true;
  shown_even_ = is_even(text());
  setFixedSize(size());
}

void LiveLabel::let_go() {
  held_ = false;
  setMinimumSize(own_minimum_);
  setMaximumSize(own_maximum_);
}

}  // namespace skyvane
