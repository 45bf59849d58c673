// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings a window test keeps in a folder of its own: tests running side by side never
// read each other's remembered files or geometry, nor the user's. The windows read the
// default format, which is the registry on Windows, where no folder can be set: it
// becomes an INI file in the test's folder for as long as this lives.

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <string>

namespace skyvane::test {

class OwnSettings {
 public:
  explicit OwnSettings(const std::string& folder) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
  }
  ~OwnSettings() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings::setDefaultFormat(QSettings::NativeFormat);
  }
  OwnSettings(const OwnSettings&) = delete;
  OwnSettings& operator=(const OwnSettings&) = delete;
};

}  // namespace skyvane::test
