#include "app/live_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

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
  if (held_ && !same_width && sizeHint() != hint_held_) {
    let_go();
  }
}

void LiveLabel::paintEvent(QPaintEvent* event) {
  {
    // What Qt would paint under a see-through label: the window colour, then the
    // background its style sheet gives.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  }
  QLabel::paintEvent(event);
}

bool LiveLabel::eventFilter(QObject* watched, QEvent* event) {
  if (!held_ && event->type() == QEvent::LayoutRequest && watched == parentWidget() &&
      isVisible()) {
    hold_size();
  }
  return QLabel::eventFilter(watched, event);
}

bool LiveLabel::is_even(const QString& text) const {
  if (!even_known_) {
    return false;
  }
  for (const QChar c : text) {
    if (c.unicode() > 0xFF || !even_[c.unicode()]) {
      return false;
    }
  }
  return true;
}

void LiveLabel::hold_size() {
  own_minimum_ = minimumSize();
  own_maximum_ = maximumSize();
  hint_held_ = sizeHint();
  if (!even_known_) {
    // Fixed-pitch fonts do not kern, so such a text is as wide as the sum of its
    // characters; fontconfig does not always say whether a font is fixed-pitch.
    const QFontMetricsF metrics(font());
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < 256; ++c) {
      even_[c] = metrics.horizontalAdvance(QChar(c)) == zero;
    }
    even_known_ = true;
    shown_even_ = is_even(text());
  }
  held_ = true;
  setFixedSize(size());
}

void LiveLabel::let_go() {
  held_ = false;
  setMinimumSize(own_minimum_);
  setMaximumSize(own_maximum_);
}

}  // namespace skyvane
