// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user sees of a widget, for window tests.

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace skyvane::test {

// The text colour a widget is drawn with.
inline QString fg(QWidget* w) {
  w->ensurePolished();
  return w->palette().color(w->foregroundRole()).name();
}

// The colours a widget is drawn in. The text is the colour that differs most from the
// background among those drawn at least a few times (antialiased edges blend text and
// background; the full strokes of the glyphs are the text colour itself).
struct DrawnColours {
  QString background;
  QString text;
};

// How often each colour is drawn inside a 3-pixel margin of the widget's capture.
inline QMap<QRgb, int> colour_counts(const QImage& image) {
  QMap<QRgb, int> seen;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      ++seen[image.pixel(x, y)];
    }
  }
  return seen;
}

inline DrawnColours text_on(QRgb background, const QMap<QRgb, int>& seen) {
  auto distance = [background](QRgb c) {
    return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
           std::abs(qBlue(c) - qBlue(background));
  };
  QRgb text = background;
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    if (it.value() >= 3 && distance(it.key()) > distance(text)) {
      text = it.key();
    }
  }
  return {QColor(background).name(), QColor(text).name()};
}

// The background is the colour at the middle of the left side, inside the border.
inline DrawnColours drawn_colours(QWidget* w) {
  const QImage image = w->grab().toImage();
  return text_on(image.pixel(3, image.height() / 2), colour_counts(image));
}

// The background is the colour drawn most: for widgets whose left side shows something
// else (a chosen row, the edge of a tab).
inline DrawnColours most_drawn_colours(QWidget* w) {
  const QMap<QRgb, int> seen = colour_counts(w->grab().toImage());
  QRgb background = 0;
  int most = -1;
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  }
  return text_on(background, seen);
}

// The part of a widget that shows, in its window's coordinates: its rectangle cut by
// every widget it lies in.
inline QRect visible_part(QWidget* w) {
  QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    r &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
  }
  return r.isValid() ? r : QRect();
}

}  // namespace skyvane::test
