// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stick_bar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "ui/palette.h"

#include "recording/number_text.h"

namespace skyvane {

namespace {

// What a screen reader gets of a stick bar: a progress bar whose value is the stick
// value in percent, as its percent label shows it, below 0 and above 100 included.
// Qt's own interface of a progress bar gives the whole number it is drawn at. A
// display, not a control: no actions, and a value set from outside changes nothing.
class StickBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit StickBarAccessible(StickBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::ActionInterface:
        return nullptr;
      default:
        return QAccessibleWidget::interface_cast(type);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? bar()->text() : QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return bar()->stick_value(); }
  void setCurrentValue(const QVariant& /*value*/) override {}
  QVariant maximumValue() const override { return bar()->maximum(); }
  QVariant minimumValue() const override { return bar()->minimum(); }
  // The percent label's one decimal.
  QVariant minimumStepSize() const override { return 0.1; }

 private:
  StickBar* bar() const { return static_cast<StickBar*>(widget()); }
};

QAccessibleInterface* stick_bar_accessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(StickBar::staticMetaObject.className())) {
    return new StickBarAccessible(static_cast<StickBar*>(object));
  }
  return nullptr;
}

}  // namespace

StickBar::StickBar(QWidget* parent) : QProgressBar(parent) {
  static const bool accessible_installed = [] {
    QAccessible::installFactory(stick_bar_accessible);
    return true;
  }();
  Q_UNUSED(accessible_installed);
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
  const bool changed = !(value == stick_value_ || (std::isnan(value) && std::isnan(stick_value_)));
  stick_value_ = value;
  if (changed && QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
  }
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
