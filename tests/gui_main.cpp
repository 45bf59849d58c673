// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the tests that draw without widgets: one QGuiApplication (for its fonts) on
// the offscreen platform unless a platform was chosen.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
