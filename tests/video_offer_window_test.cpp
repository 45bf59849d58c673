// SPDX-License-Identifier: GPL-3.0-or-later
// A video offered as a recording opens, in the real window: videos made here with OBS's
// way of naming files by their start, beside the recording or in the videos folder, a
// recording written here an hour ago, and folders of files that are no videos at all.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "recording/csv_format.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "review/video/video_offer.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "tests/support/csv_rows.h"
#include "tests/support/own_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"

namespace skyvane::review {
namespace {

namespace col = csv_column;
namespace fs = std::filesystem;
using test::TempDir;

constexpr int ROWS = 400;  // four seconds at 100 a second
constexpr std::int64_t ROW_MS = 10;
constexpr int SLOW_MS = 60000;  // long, for loaded machines and sanitizers

// An hour ago, to the second: the recording's first row. The videos' files are written
// now, after it, as a recorder's are.
std::int64_t flight_start() {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  static const std::int64_t start = (now - 3600) * 1000;
  return start;
}

std::string recording_text() {
  std::string text = make_csv_header();
  for (int i = 0; i < ROWS; ++i) {
    text += test::csv_row({{col::TIMESTAMP, std::to_string(flight_start() + i * ROW_MS)},
                           {col::SIM_TIME, QString::number(0.01 * i, 'f', 4).toStdString()},
                           {col::POS_X, QString::number(0.1 * i, 'f', 4).toStdString()}});
  }
  return text;
}

// OBS's name for a recording started `after_ms` after the flight's first row: its local
// time to the second.
std::string obs_name(std::int64_t after_ms) {
  return QDateTime::fromMSecsSinceEpoch(flight_start() + after_ms)
             .toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))
             .toStdString() +
         ".mkv";
}

// A two-second video with no creation time: its name is the only clock it tells.
void write_video(const fs::path& path) {
  test::TestVideo made;
  made.frames = 60;
  made.fps = 30;
  ASSERT_EQ(test::write_test_video(path, made), "") << path;
}

class VideoOfferWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  test::OwnSettings own_settings{dir.file("settings")};

  static QString q(const fs::path& p) { return QString::fromStdString(utf8_name(p)); }

  // Opens `csv` and waits until the looking is done; the video offered, or empty.
  static QString offered_at_opening(ReviewWindow& window, const fs::path& csv) {
    EXPECT_TRUE(window.open_file(q(csv)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.video_offer()->looking(); }, SLOW_MS));
    return window.video_offer()->offered();
  }
};

TEST_F(VideoOfferWindowTest, AVideoWhoseClocksCoverAFlightIsOfferedWhereverThePilotKeepsThem) {
  struct Case {
    const char* name;
    std::int64_t after_ms;  // the video's start after the flight's
    bool in_videos_folder;  // else beside the recording
    bool folder_set;        // the videos folder chosen in the settings
    bool offered;
  };
  const Case cases[] = {
      {"beside, starting a second into the flight", 1000, false, false, true},
      {"beside, starting a second before it", -1000, false, false, true},
      {"beside, an hour after the flight", 3'600'000, false, false, false},
      {"beside, a minute before it", -60'000, false, false, false},
      {"in the videos folder, over the flight", 1000, true, true, true},
      {"in a folder never chosen", 1000, true, false, false},
      {"in the videos folder, an hour after", 3'600'000, true, true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir.path() / ("case " + std::to_string(++n));
    const fs::path recordings = root / "recordings";
    const fs::path videos = root / "videos";
    fs::create_directories(recordings);
    fs::create_directories(videos);
    const fs::path csv = recordings / "flight.csv";
    test::write_bytes(csv, recording_text());
    const fs::path video = (c.in_videos_folder ? videos : recordings) / obs_name(c.after_ms);
    write_video(video);
    write_setting(setting::VIDEOS_FOLDER, c.folder_set ? q(videos) : QString());

    ReviewWindow window;
    window.show();
    const QString offered = offered_at_opening(window, csv);
    EXPECT_EQ(offered, c.offered ? q(video) : QString());
    EXPECT_EQ(window.video_offer()->isVisible(), c.offered);
    // Only offered: nothing is added or kept until the pilot says so.
    EXPECT_FALSE(window.video_pane()->has_video());
    EXPECT_FALSE(fs::exists(video_sync_path(csv)));
  }
}

TEST_F(VideoOfferWindowTest, AddTakesTheOfferAndTheSyncIsKeptSoTheNextOpeningOffersNothing) {
  const fs::path csv = dir.path() / "flight.csv";
  test::write_bytes(csv, recording_text());
  const fs::path video = dir.path() / obs_name(1000);
  write_video(video);
  ReviewWindow window;
  window.show();
  ASSERT_EQ(offered_at_opening(window, csv), q(video));
  auto* add = window.video_offer()->findChild<QAbstractButton*>(QStringLiteral("video_offer_add"));
  ASSERT_NE(add, nullptr);
  add->click();
  EXPECT_TRUE(window.video_pane()->has_video());
  EXPECT_EQ(window.video_pane()->method(), QStringLiteral("file name"));
  EXPECT_FALSE(window.video_offer()->isVisible());
  ASSERT_TRUE(fs::exists(video_sync_path(csv)));
  // Opened again, the recording comes with its video and nothing is offered.
  ReviewWindow again;
  again.show();
  EXPECT_EQ(offered_at_opening(again, csv), QString());
  EXPECT_TRUE(again.video_pane()->has_video());
}

TEST_F(VideoOfferWindowTest, FoldersOfFilesThatAreNoVideosSayNothing) {
  const fs::path recordings = dir.path() / "recordings";
  const fs::path videos = dir.path() / "videos";
  fs::create_directories(recordings);
  fs::create_directories(videos / (obs_name(1000) + ".mov"));  // a folder named as a video
  const fs::path csv = recordings / "flight.csv";
  test::write_bytes(csv, recording_text());
  // Named as videos over the flight, but bytes no decoder takes, or none at all.
  test::write_bytes(recordings / obs_name(1000), "not a video at all\n");
  test::write_bytes(videos / obs_name(2000), std::string(4096, '\xff'));
  test::write_bytes(videos / (obs_name(1000) + ".mp4"), "");
  test::write_bytes(videos / "notes.txt", "a pilot's notes\n");
  test::write_bytes(recordings / "flight.video.txt", "{}");
  write_setting(setting::VIDEOS_FOLDER, q(videos));
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  const QString opened = window.statusBar()->currentMessage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.video_offer()->looking(); }, SLOW_MS));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.video_offer()->offered(), QString());
  EXPECT_FALSE(window.video_offer()->isVisible());
  EXPECT_EQ(window.statusBar()->currentMessage(), opened);
}

TEST_F(VideoOfferWindowTest, AVeryLongNameIsOfferedWithoutWideningTheWindow) {
  const fs::path csv = dir.path() / "flight.csv";
  test::write_bytes(csv, recording_text());
  const fs::path video = dir.path() / (std::string(200, 'x') + " " + obs_name(1000));
  write_video(video);
  ReviewWindow window;
  window.resize(1366, 768);
  window.show();
  const int least = window.minimumSizeHint().width();
  ASSERT_EQ(offered_at_opening(window, csv), q(video));
  EXPECT_LE(window.minimumSizeHint().width(), std::max(least, 1366));
  EXPECT_LE(window.width(), 1366);
  EXPECT_LT(window.video_offer()->sizeHint().width(), 1366 / 2);
}

TEST_F(VideoOfferWindowTest, AVideosFolderThatIsGoneOrNeverWasStillLooksBesideTheRecording) {
  const fs::path csv = dir.path() / "flight.csv";
  test::write_bytes(csv, recording_text());
  const fs::path video = dir.path() / obs_name(500);
  write_video(video);
  write_setting(setting::VIDEOS_FOLDER, q(dir.path() / "unplugged drive"));
  ReviewWindow window;
  window.show();
  EXPECT_EQ(offered_at_opening(window, csv), q(video));
}

}  // namespace
}  // namespace skyvane::review
