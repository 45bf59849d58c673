// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resource_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace skyvane {
namespace {

// Builds small fake folder trees in a temporary folder and checks which path resource_path_from
// returns for skyvane.ico, given the program's folder. Each case lists the files to create and the
// path expected, and gets a fresh root so that one case's files cannot answer for the next. Parent
// folders are made before a file is opened, since QFile creates no folders.
void touch(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Where an install puts the icon, from the folder of the program: a package's
// /usr/bin beside /usr/share/skyvane; on Windows one folder holds both.
std::string installed_icon(const std::string& program_dir) {
#if defined(_WIN32)
  return program_dir + "/skyvane.ico";
#else
  return program_dir + "/../share/skyvane/skyvane.ico";
#endif
}

// Fake trees: an install, and the build tree's bin/ beside assets/icons/.
TEST(ResourcePath, FindsTheIconInTheInstalledAndInTheBuildLayout) {
  struct Case {
    const char* name;
    std::string program_dir;
    std::vector<std::string> files;
    std::string expected;
  };
  const Case cases[] = {
      {"installed", "usr/bin", {installed_icon("usr/bin")}, installed_icon("usr/bin")},
      {"build tree", "bin", {"assets/icons/skyvane.ico"}, "assets/icons/skyvane.ico"},
      {"both: the installed one",
       "bin",
       {"assets/icons/skyvane.ico", installed_icon("bin")},
       installed_icon("bin")},
      {"neither: where it should be installed", "usr/bin", {}, installed_icon("usr/bin")},
      {"another program's file is not ours",
       "usr/bin",
       {"usr/share/skyvane/other.ico", "usr/bin/other.ico", "usr/assets/icons/other.ico"},
       installed_icon("usr/bin")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Made apart from the files, since "build tree" and "neither" put no file under the program's
    // folder, which should exist all the same.
    ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromStdString(c.program_dir)));
    for (const auto& file : c.files) touch(root.filePath(QString::fromStdString(file)));
    // Only the expected side is cleaned here, so the result must come back without "..":
    // bin/../share/skyvane/skyvane.ico has to read share/skyvane/skyvane.ico under the root.
    EXPECT_EQ(resource_path_from(root.filePath(QString::fromStdString(c.program_dir)),
                                 QStringLiteral("skyvane.ico")),
              QDir::cleanPath(root.filePath(QString::fromStdString(c.expected))));
  }
}

}  // namespace
}  // namespace skyvane
