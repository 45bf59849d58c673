// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label for a value that changes many times a second.

#include <QLabel>
#include <QString>
#include <array>

namespace skyvane {

// A QLabel whose new text costs only its own repaint while the text keeps its size.
// QLabel::setText asks every layout up to the window to be done again, as the size the
// label asks for may have changed; a live value keeps its width from tick to tick
// (padded texts in a fixed-pitch font), so that work is wasted. Once its layout has
// placed it, the label holds the size it was given (minimum equal to maximum, which Qt
// takes as "nothing above me needs laying out"); a text that asks for another size
// lets go of it, and the layout places the label anew before it is held again.
// The size held is the one the layout gave, so the window looks and resizes the same.
// GUI thread only.
class LiveLabel : public QLabel {
  Q_OBJECT

 public:
  LiveLabel(const QString& text, QWidget* parent);

  // Shows `text`; nothing happens when it is the text already shown.
  void set_live_text(const QString& text);

  // Keeps the label `chars` characters ("0") of its font wide whatever it shows, so
  // nothing beside it moves; a longer text is drawn narrowed to that width, never cut,
  // so its first and last characters (a sign, a unit) always show. Call once the font
  // is set.
  void set_fixed_chars(int chars);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hold_size();
  void let_go();

  // Whether every character of `text` is as wide as "0" in this label's font; false
  // while the size is not held.
  bool is_even(const QString& text);

  enum Evenness : unsigned char { UNKNOWN, EVEN, UNEVEN };

  bool held_ = false;
  bool fixed_width_ = false;
  std::array<Evenness, 256> even_{};  // of each Latin-1 character, measured when first shown
  qreal zero_advance_ = 0;
  bool shown_even_ = false;  // is_even(text())
  qreal width_held_ = 0;     // of the text shown when the size was held
  QSize own_minimum_;
  QSize own_maximum_;
};

}  // namespace skyvane
