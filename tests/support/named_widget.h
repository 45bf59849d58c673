// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a window's widgets by object name, as a test sees the window from outside.

#include <gtest/gtest.h>
#include <QWidget>

namespace skyvane::test {

// The widget of class T named `name` under `root`; a test failure when there is none.
template <typename T>
T* named(const QWidget& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) {
    ADD_FAILURE() << "no widget named " << name;
  }
  return found;
}

}  // namespace skyvane::test
