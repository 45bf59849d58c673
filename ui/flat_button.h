// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button in the window's flat dark look.

#include <QColor>
#include <QPushButton>
#include <QString>

namespace skyvane {

// A push button that draws itself: its background with a one-pixel border, its caption
// centred, and other colours while it is held down. No hover or focus decoration. Its
// text colour is also its palette's button text, for whoever reads the palette (screen
// readers, tests). GUI thread only.
class FlatButton : public QPushButton {
  Q_OBJECT

 public:
  FlatButton(const QString& text, QWidget* parent = nullptr);

  // The colours: text on background, and while pressed; an invalid pressed_fg keeps
  // the text colour.
  void set_colors(const QColor& fg, const QColor& bg, const QColor& pressed_fg,
                  const QColor& pressed_bg);

  // The caption with 6 pixels on either side and 2 above and below, inside the border.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fg_;
  QColor bg_;
  QColor pressed_fg_;
  QColor pressed_bg_;
};

}  // namespace skyvane
