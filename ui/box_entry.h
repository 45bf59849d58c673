// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-line entry in the window's flat dark look.

#include <QColor>
#include <QLineEdit>

namespace skyvane {

// A line edit with a one-pixel border of the border colour around its own background;
// text, background and selection colours come from its palette. GUI thread only.
class BoxEntry : public QLineEdit {
  Q_OBJECT

 public:
  explicit BoxEntry(QWidget* parent = nullptr);

  // A line of text, its margin and the border: the style would add a frame of its own.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace skyvane
