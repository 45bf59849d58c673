// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A captioned group box in the window's flat dark look.

#include <QColor>
#include <QGroupBox>
#include <QMargins>
#include <QString>

namespace skyvane {

// A group box that draws itself: its whole rectangle in the card colour, the strip of
// the caption included; a one-pixel border whose top edge runs through the middle of
// the caption's line and stops either side of the caption; the caption in its own
// colour. The layout inside starts below the caption's line, `inside` pixels within
// the border and the caption. A style sheet would draw the same, but each one is
// parsed at the start and then matched against every widget under it.
// GUI thread only.
class CardBox : public QGroupBox {
  Q_OBJECT

 public:
  CardBox(const QString& title, const QColor& title_color, const QMargins& inside,
          QWidget* parent = nullptr);

  // The height of the caption's line, in the box's font.
  int caption_height() const;
  // Pixels from the top of the box to its border's top edge.
  int frame_top() const { return caption_height() / 2; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // QGroupBox sets the margins its style wants again when its font or style changes;
  // the caption's line changes with the font.
  void changeEvent(QEvent* event) override;

 private:
  void set_margins();

  QColor title_color_;
  QMargins inside_;
};

}  // namespace skyvane
