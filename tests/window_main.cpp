// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the window tests: one QApplication on the offscreen platform unless a
// platform was chosen (QT_QPA_PLATFORM=xcb under Xvfb shows the real thing).

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
