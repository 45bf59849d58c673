// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings a window test keeps in a folder of its own: tests running side by side never
// read each other's remembered files or geometry, nor the user's.

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <string>

namespace skyvane::test {

class OwnSettings {
 public:
  explicit OwnSettings(const std::string& folder) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder));
  }
  ~OwnSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  OwnSettings(const OwnSettings&) = delete;
  OwnSettings& operator=(const OwnSettings&) = delete;
};

}  // namespace skyvane::test
