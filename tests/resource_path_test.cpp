// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/resource_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace skyvane {
namespace {

void touch(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Fake trees: a package's /usr/bin beside /usr/share/skyvane, and the build tree's
// bin/ beside assets/icons/.
TEST(ResourcePath, FindsTheIconInTheInstalledAndInTheBuildLayout) {
  struct Case {
    const char* name;
    const char* program_dir;
    std::vector<const char*> files;
    const char* expected;
  } cases[] = {
      {"package", "usr/bin", {"usr/share/skyvane/skyvane.ico"}, "usr/share/skyvane/skyvane.ico"},
      {"build tree", "bin", {"assets/icons/skyvane.ico"}, "assets/icons/skyvane.ico"},
      {"both: the installed one",
       "bin",
       {"assets/icons/skyvane.ico", "share/skyvane/skyvane.ico"},
       "share/skyvane/skyvane.ico"},
      {"neither: where it should be installed", "usr/bin", {}, "usr/share/skyvane/skyvane.ico"},
      {"another program's file is not ours",
       "usr/bin",
       {"usr/share/skyvane/other.ico", "usr/assets/icons/other.ico"},
       "usr/share/skyvane/skyvane.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(c.program_dir)));
    for (const char* file : c.files) touch(root.filePath(QString::fromUtf8(file)));
    EXPECT_EQ(resource_path_from(root.filePath(QString::fromUtf8(c.program_dir)),
                                 QStringLiteral("skyvane.ico")),
              root.filePath(QString::fromUtf8(c.expected)));
  }
}

}  // namespace
}  // namespace skyvane
