#pragma once
// A captioned group box in the window's flat dark look.

#include <QColor>
#include <QGroupBox>
#include <QMargins>
#include <QString>

namespace skyvane {

// A group box that draws itself: filled with the card colour, a one-pixel border whose
// top edge runs behind the caption and stops either side of it, the caption in its own
// colour. The layout inside keeps the margins given. A style sheet would draw the same,
// but each one is parsed at the start and then matched against every widget under it.
// GUI thread only.
class CardBox : public QGroupBox {
  Q_OBJECT

 public:
  CardBox(const QString& title, const QColor& title_color, const QMargins& margins,
          QWidget* parent = nullptr);

  // Pixels from the top of the box to its border's top edge: seven tenths of a line of
  // the toolkit's text font, so the caption stands half over it.
  static int frame_top();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // QGroupBox sets the margins its style wants again when its font or style changes.
  void changeEvent(QEvent* event) override;

 private:
  QColor title_color_;
  QMargins margins_;
};

}  // namespace skyvane
