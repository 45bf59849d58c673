#include "ui/stick_bar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "ui/palette.h"

#include "recording/number_text.h"

namespace skyvane {

StickBar::StickBar(QWidget* parent) : QProgressBar(parent) {
  setOrientation(Qt::Horizontal);
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  setFixedHeight(THICKNESS);
  // The trough fills the whole bar: a new value repaints the bar alone, not the frames
  // under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize StickBar::sizeHint() const {
  // Room for seven chunks and four digits of the toolkit's text font, as a progress
  // bar asks.
  const QFontMetrics metrics(QApplication::font(this));
  return {9 * 7 + metrics.horizontalAdvance(QLatin1Char('0')) * 4, THICKNESS};
}

QSize StickBar::minimumSizeHint() const { return sizeHint(); }

void StickBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(COLOR_BORDER));
  const int filled = width() * (value() - minimum()) / std::max(1, maximum() - minimum());
  painter.fillRect(QRect(0, 0, filled, height()), QColor(COLOR_ACCENT));
}

int StickBar::drawn_value(double value) {
  // QProgressBar ignores an int outside its range, and a NaN or an infinity has no
  // int at all: the drawing gets the nearest value it can show.
  if (std::isnan(value)) {
    return 0;
  }
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0)));
}

void StickBar::set_stick_value(double value) {
  stick_value_ = value;
  const int drawn = drawn_value(value);
  if (drawn == this->value()) {
    return;
  }
  // QProgressBar::setValue repaints at once; the bar is drawn with the rest of the
  // window when the tick returns to the event loop instead.
  setUpdatesEnabled(false);
  setValue(drawn);
  setUpdatesEnabled(true);  // schedules the repaint
}

QString StickBar::text() const {
  std::array<char, NUMBER_TEXT_MAX_CHARS + 1> buffer;
  char* end = write_fixed(buffer.data(), buffer.data() + buffer.size() - 1, stick_value_, 1);
  if (end == nullptr) {
    return {};
  }
  *end++ = '%';
  return QString::fromLatin1(buffer.data(), end - buffer.data());
}

}  // namespace skyvane
