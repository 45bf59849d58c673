// SPDX-License-Identifier: GPL-3.0-or-later
// The window lines a video up by itself: a screen recording encoded here of a simulated
// flight, each frame carrying its number, whose creation time is 1.5 s late; the
// recording of that flight's gyro beside it. The clock's start shows at once, the
// picture's motion then moves it to the true first frame.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "recording/csv_format.h"
#include "review/review_window.h"
#include "review/video/recording_video.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "tests/support/csv_rows.h"
#include "tests/support/moving_scene.h"
#include "tests/support/own_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"

namespace skyvane::review {
namespace {

namespace col = csv_column;
using test::TempDir;

// The flight's time 0 on the recorder's clock: 2026-12-31 22:15:00 UTC.
constexpr double EPOCH_MS = 1'798'755'300'000;
constexpr double VIDEO_START_S = 7.3;  // the flight's time at the video's first frame
constexpr std::int64_t TRUTH_MS = 1'798'755'307'300;
constexpr int FPS = 30;
constexpr int FRAMES = 20 * FPS;
constexpr double RATE_HZ = 250;
// 1.5 s after the true first frame, as a muxer that started late writes it.
const char* const LATE_CREATION = "2026-12-31T22:15:08.800000Z";
constexpr std::int64_t LATE_MS = TRUTH_MS + 1500;
// The picture four times the motion's 160x90, the number drawn at half the stripe's size
// so that it stays a small part of what the motion is measured on.
constexpr int SCALE = 4;
constexpr double STRIPE_SCALE = 0.5;
constexpr int SLOW_MS = 120000;  // long, for loaded machines and sanitizers

std::string number(double value) { return QString::number(value, 'f', 4).toStdString(); }

// The flight's first 40 s: Timestamp, SimTime, gyro, 250 rows a second.
std::string gyro_recording() {
  const video::GyroTrack track = test::flight_track(EPOCH_MS, 0, 40, RATE_HZ);
  std::string text = make_csv_header();
  for (std::size_t i = 0; i < track.size(); ++i) {
    text += test::csv_row({{col::TIMESTAMP, number(track.time_ms[i])},
                           {col::SIM_TIME, number(double(i) / RATE_HZ)},
                           {col::POS_X, number(0.01 * double(i))},
                           {col::GYRO_ROLL, number(track.roll[i])},
                           {col::GYRO_PITCH, number(track.pitch[i])},
                           {col::GYRO_YAW, number(track.yaw[i])}});
  }
  return text;
}

// What a camera fixed to the craft records, H.264 in Matroska, its frames numbered.
std::string write_flight_video(const std::filesystem::path& path) {
  const test::Texture texture(512, 7);
  const auto frames =
      test::flight_video(texture, {1.2, 1.0, 1.0, 20}, VIDEO_START_S, FRAMES / double(FPS), FPS);
  test::TestVideo made;
  made.frames = static_cast<int>(frames.size());
  made.fps = FPS;
  made.gop = 60;
  made.width = 160 * SCALE;
  made.height = 90 * SCALE;
  made.creation_time = LATE_CREATION;
  made.draw = [&frames](int index, std::uint8_t* luma, int stride) {
    const video::GreyImage& image = frames[static_cast<std::size_t>(index)].image;
    for (int y = 0; y < image.height * SCALE; ++y) {
      for (int x = 0; x < image.width * SCALE; ++x) {
        const auto sx = x / STRIPE_SCALE;
        const auto sy = y / STRIPE_SCALE;
        const bool stripe = sy >= test::STRIPE_TOP && sy < test::STRIPE_BOTTOM &&
                            sx < test::NUMBER_BITS * test::BLOCK_WIDTH;
        luma[std::ptrdiff_t{y} * stride + x] =
            stripe ? test::test_luma(index, int(sx), int(sy))
                   : image.bytes[std::size_t(y / SCALE) * std::size_t(image.width) +
                                 std::size_t(x / SCALE)];
      }
    }
  };
  return test::write_test_video(path, made);
}

int shown_number(const VideoPane& pane) {
  const QImage& image = pane.shown_frame();
  if (image.isNull()) return -1;
  return test::read_number([&](int x, int y) { return qGray(image.pixel(x, y)); }, STRIPE_SCALE,
                           STRIPE_SCALE);
}

// The recording's row whose Timestamp is `unix_ms`, to the row.
std::size_t row_at(std::int64_t unix_ms) {
  return std::size_t(std::llround((double(unix_ms) - EPOCH_MS) * RATE_HZ / 1000.0));
}

class VideoSyncWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("flight.csv");
  std::filesystem::path mkv = dir.path() / "flight.mkv";
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    if (!test::have_encoder("libx264")) GTEST_SKIP() << "no libx264 in this FFmpeg";
    test::write_bytes(csv, gyro_recording());
    ASSERT_EQ(write_flight_video(mkv), "");
  }

  static QString q(const std::string& s) { return QString::fromStdString(s); }
  QString video() const { return QString::fromStdString(utf8_name(mkv)); }

  static bool synced(const ReviewWindow& window) {
    const auto* runs = window.findChild<RecordingVideo*>();
    return QTest::qWaitFor([&] { return !runs->syncing(); }, SLOW_MS);
  }
};

TEST_F(VideoSyncWindowTest, TheClockShowsAtOnceAndTheMotionFindsTheFirstFrame) {
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    ASSERT_TRUE(window.add_video(video()));
    VideoPane* pane = window.video_pane();
    EXPECT_EQ(pane->video_start(), LATE_MS);
    EXPECT_EQ(pane->method(), QStringLiteral("creation time"));
    EXPECT_TRUE(
        pane->offset_text().endsWith(QStringLiteral("· from the creation time · Syncing...")))
        << pane->offset_text().toStdString();
    ASSERT_TRUE(synced(window));
    EXPECT_EQ(pane->method(), QStringLiteral("motion from creation time"));
    EXPECT_NEAR(double(pane->video_start()), double(TRUTH_MS), 1000.0 / FPS);
    ASSERT_TRUE(pane->confidence(0).has_value());
    EXPECT_GT(*pane->confidence(0), 0.3);
    EXPECT_TRUE(
        pane->offset_text().contains(QStringLiteral("· motion from creation time · confidence 0.")))
        << pane->offset_text().toStdString();
    EXPECT_FALSE(pane->offset_text().contains(QStringLiteral("Syncing")));
    // The frame at the cursor is the one recorded at that moment, to the frame.
    for (const int frame : {45, 300, 551}) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const auto moment = TRUTH_MS + std::llround((frame + 0.5) * 1000.0 / FPS);
      window.set_cursor(row_at(moment));
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return std::abs(shown_number(*pane) - frame) <= 1 && pane->gap_text().isEmpty(); },
          SLOW_MS))
          << shown_number(*pane);
    }
    // Kept with its method and how sure it was.
    const auto kept = read_video_sync_file(video_sync_path(utf8_path(csv)));
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
    const auto& syncs = std::get<VideoSyncs>(kept);
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].video_start_unix_ms, pane->video_start());
    EXPECT_EQ(syncs[0].method, "motion from creation time");
    ASSERT_TRUE(syncs[0].confidence.has_value());
    EXPECT_NEAR(*syncs[0].confidence, *pane->confidence(0), 0.0005);
  }
  // Restored as kept, not worked out again.
  const auto before = read_video_sync_file(video_sync_path(utf8_path(csv)));
  ReviewWindow again;
  again.show();
  ASSERT_TRUE(again.open_file(q(csv)));
  VideoPane* pane = again.video_pane();
  ASSERT_TRUE(pane->has_video());
  EXPECT_FALSE(pane->syncing(0));
  EXPECT_FALSE(again.findChild<RecordingVideo*>()->syncing());
  EXPECT_EQ(pane->video_start(), std::get<VideoSyncs>(before)[0].video_start_unix_ms);
  EXPECT_EQ(pane->method(), QStringLiteral("motion from creation time"));
  EXPECT_TRUE(pane->offset_text().contains(QStringLiteral("· confidence 0.")))
      << pane->offset_text().toStdString();
}

TEST_F(VideoSyncWindowTest, ANudgeWhileItRunsWinsAndClosingOrAnotherRecordingDropsIt) {
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    ASSERT_TRUE(window.add_video(video()));
    window.findChild<QAction*>(QStringLiteral("video_second_on"))->trigger();
    VideoPane* pane = window.video_pane();
    EXPECT_FALSE(pane->offset_text().contains(QStringLiteral("Syncing")));
    ASSERT_TRUE(synced(window));
    EXPECT_EQ(pane->video_start(), LATE_MS - 1000);
    EXPECT_EQ(pane->method(), QStringLiteral("by hand"));
    const auto kept = read_video_sync_file(video_sync_path(utf8_path(csv)));
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
    EXPECT_EQ(std::get<VideoSyncs>(kept)[0].method, "by hand");
  }
  std::filesystem::remove(video_sync_path(utf8_path(csv)));
  {
    // Another recording while it runs: the run's result never lands on it.
    const std::string other = dir.file("other.csv");
    test::write_bytes(other, gyro_recording());
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    ASSERT_TRUE(window.add_video(video()));
    ASSERT_TRUE(window.open_file(q(other)));
    EXPECT_FALSE(window.video_pane()->has_video());
    ASSERT_TRUE(synced(window));
    EXPECT_FALSE(window.video_pane()->has_video());
    EXPECT_FALSE(std::filesystem::exists(video_sync_path(utf8_path(other))));
    // The one it ran for keeps the clock's start it was added with.
    const auto kept = read_video_sync_file(video_sync_path(utf8_path(csv)));
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
    EXPECT_EQ(std::get<VideoSyncs>(kept)[0].method, "creation time");
  }
  // Closed while it runs: nothing of it outlives the window.
  std::filesystem::remove(video_sync_path(utf8_path(csv)));
  auto window = std::make_unique<ReviewWindow>();
  window->show();
  ASSERT_TRUE(window->open_file(q(csv)));
  ASSERT_TRUE(window->add_video(video()));
  window.reset();
}

}  // namespace
}  // namespace skyvane::review
