// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path the pilot typed or chose, as the core takes it: UTF-8 text on every system.
// The windows hand paths to the core only through these. QFile::encodeName() and
// toLocal8Bit() would give the ANSI code page on Windows, which has no letters for
// "Łukasz" under a Western one or for any CJK name: the file would not be found or made.

#include <QString>
#include <filesystem>
#include <string>

#include "platform/utf8_path.h"

namespace skyvane {

inline std::string core_path_text(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return {utf8.constData(), std::size_t(utf8.size())};
}

inline std::filesystem::path core_path(const QString& path) {
  return utf8_path(core_path_text(path));
}

// The reverse, for paths the core reports back.
inline QString window_path(const std::filesystem::path& path) {
  return QString::fromStdString(utf8_name(path));
}

}  // namespace skyvane
