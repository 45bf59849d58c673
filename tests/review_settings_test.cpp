// SPDX-License-Identifier: GPL-3.0-or-later
// What skyvane-review remembers is kept under the names and in the forms it always was:
// a settings file written by hand as an earlier version left it still loads, and what is
// written now reads the same in the file.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QSettings>
#include <string>

#include "review/library/library_view.h"
#include "review/plots/channel_choice.h"
#include "review/recent_menu.h"
#include "review/review_settings.h"
#include "tests/support/own_settings.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

using test::TempDir;

class ReviewSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const {
    return dir.path() / "settings" / "Skyvane" / "skyvane-review.ini";
  }

  TempDir dir;
  test::OwnSettings own_settings{dir.file("settings")};
};

TEST_F(ReviewSettingsTest, ASettingsFileOfAnEarlierVersionStillLoads) {
  std::filesystem::create_directories(file().parent_path());
  // A list of one is stored as a plain string.
  test::write_bytes(file(),
                    "[General]\n"
                    "library_folder=/pilot/library\n"
                    "map_colour=time_gain\n"
                    "recent_files=/pilot/monday.csv\n"
                    "\n"
                    "[plots]\n"
                    "boxes=gyro, speed\n"
                    "cells=2\n");
  EXPECT_EQ(read_setting(setting::RECENT_FILES), QStringList{QStringLiteral("/pilot/monday.csv")});
  RecentMenu recent;
  ASSERT_EQ(recent.actions().size(), 1);
  EXPECT_EQ(recent.actions().front()->text(), QStringLiteral("/pilot/monday.csv"));
  EXPECT_EQ(remembered_library_folder(), QStringLiteral("/pilot/library"));
  EXPECT_EQ(library_dialog_start(), QStringLiteral("/pilot/library"));
  const ChannelChoice choice = load_channel_choice();
  EXPECT_EQ(choice.boxes, (QStringList{QStringLiteral("gyro"), QStringLiteral("speed")}));
  EXPECT_EQ(choice.cells, 2);
  EXPECT_EQ(read_setting(setting::MAP_COLOUR), QStringLiteral("time_gain"));
}

TEST_F(ReviewSettingsTest, WhatIsWrittenNowIsStoredUnderTheSameNames) {
  RecentMenu recent;
  recent.remember(QString::fromStdString(dir.file("a.csv")));
  save_channel_choice({{QStringLiteral("motors")}, 3});
  remember_library_folder(QStringLiteral("/pilot/library"));
  write_setting(setting::MAP_COLOUR, QStringLiteral("speed"));
  const QSettings stored(QString::fromStdString(file().string()), QSettings::IniFormat);
  EXPECT_EQ(stored.value(QStringLiteral("recent_files")).toStringList(),
            QStringList{QString::fromStdString(dir.file("a.csv"))});
  EXPECT_EQ(stored.value(QStringLiteral("plots/boxes")).toStringList(),
            QStringList{QStringLiteral("motors")});
  EXPECT_EQ(stored.value(QStringLiteral("plots/cells")).toInt(), 3);
  // Stored as the system writes paths, as the pilot would read it in the registry.
  EXPECT_EQ(stored.value(QStringLiteral("library_folder")).toString(),
            QDir::toNativeSeparators(QStringLiteral("/pilot/library")));
  EXPECT_EQ(stored.value(QStringLiteral("map_colour")).toString(), QStringLiteral("speed"));
  // Nothing stored: the defaults.
  std::filesystem::remove(file());
  EXPECT_EQ(load_channel_choice().boxes, default_channel_choice().boxes);
  EXPECT_EQ(load_channel_choice().cells, 0);
  EXPECT_EQ(remembered_library_folder(), QString());
  EXPECT_TRUE(read_setting(setting::RECENT_FILES).isEmpty());
}

}  // namespace
}  // namespace skyvane::review
