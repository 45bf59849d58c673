// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stick-input bar: a progress bar from 0 to 100 that keeps the stick value it is
// given as a double, whatever that value is.

#include <QProgressBar>
#include <QString>

namespace skyvane {

// The bar keeps the value exactly as handed over (below 0, above 100, NaN and the
// infinities included) and draws it clamped to 0..100, NaN as an empty bar: 15 pixels
// thick, the bar in the accent colour on a trough of the border colour, no frame.
// Screen readers get the stick value as the bar's value, and no actions: it is a
// display. GUI thread only.
class StickBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit StickBar(QWidget* parent = nullptr);

  // The stick value in percent, kept as given.
  void set_stick_value(double value);
  double stick_value() const { return stick_value_; }

  // The value the bar is drawn at: stick_value() clamped to 0..100, NaN as 0.
  static int drawn_value(double value);

  // The whole stick value with one decimal and "%", for screen readers and the
  // style's text, which is never cut to the drawn range.
  QString text() const override;

  static constexpr int THICKNESS = 15;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double stick_value_ = 0.0;
};

}  // namespace skyvane
