#pragma once
// What the user sees of a widget, for window tests.

#include <QPalette>
#include <QString>
#include <QWidget>

namespace skyvane::test {

// The text colour a widget is drawn with.
inline QString fg(QWidget* w) {
  w->ensurePolished();
  return w->palette().color(w->foregroundRole()).name();
}

}  // namespace skyvane::test
