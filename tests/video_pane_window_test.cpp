// SPDX-License-Identifier: GPL-3.0-or-later
// The pilot's screen recording beside the plots, in the real window: a video made here
// whose frames carry their numbers, started (by its creation time) one second into a
// recording written here, so the frame shown for any row can be worked out and read.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "recording/csv_format.h"
#include "review/cursor/playback.h"
#include "review/plots/flight_plots.h"
#include "review/review_window.h"
#include "review/video/video_offset.h"
#include "review/video/video_pane.h"
#include "review/video/video_sync_file.h"
#include "tests/support/csv_rows.h"
#include "tests/support/modal.h"
#include "tests/support/own_settings.h"
#include "tests/support/review_panels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"
#include "video/start_time.h"
#include "video/video_file.h"

namespace skyvane::review {
namespace {

namespace col = csv_column;
using test::panels;
using test::TempDir;

constexpr int FPS = 30;
constexpr int FRAMES = 60;  // two seconds
constexpr int ROWS = 400;   // four seconds at 100 a second
constexpr std::int64_t ROW_MS = 10;
constexpr std::int64_t VIDEO_AFTER_MS = 1000;  // the video starts a second into the flight
const char* const CREATION_TIME = "2026-12-31T22:15:03.123000Z";
constexpr int SLOW_MS = 60000;  // long, for loaded machines and sanitizers

std::int64_t video_start() { return *video::parse_creation_time(CREATION_TIME); }
std::int64_t row_time(std::int64_t row) { return video_start() - VIDEO_AFTER_MS + row * ROW_MS; }

// Frame `n`'s time as Matroska keeps it: to the nearest millisecond.
std::int64_t frame_ms(int n) { return std::llround(n * 1000.0 / FPS); }

// The frame showing at `ms` of the video: the last whose time is not after it.
int frame_at(std::int64_t ms) {
  int frame = 0;
  while (frame + 1 < FRAMES && frame_ms(frame + 1) <= ms) ++frame;
  return frame;
}

std::string recording_text() {
  std::string text = make_csv_header();
  for (int i = 0; i < ROWS; ++i) {
    text += test::csv_row({{col::TIMESTAMP, std::to_string(row_time(i))},
                           {col::SIM_TIME, QString::number(0.01 * i, 'f', 4).toStdString()},
                           {col::POS_X, QString::number(0.1 * i, 'f', 4).toStdString()}});
  }
  return text;
}

// The number the pane's picture carries, -1 for none.
int shown_number(const VideoPane& pane) {
  const QImage& image = pane.shown_frame();
  if (image.isNull()) return -1;
  return test::read_number([&](int x, int y) { return qGray(image.pixel(x, y)); });
}

class VideoPaneWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string csv = dir.file("flight.csv");
  std::string mkv = dir.file("pilot screen.mkv");
  test::OwnSettings own_settings{dir.file("settings")};

  void SetUp() override {
    test::write_bytes(csv, recording_text());
    test::TestVideo made;
    made.frames = FRAMES;
    made.fps = FPS;
    made.creation_time = CREATION_TIME;
    ASSERT_EQ(test::write_test_video(utf8_path(mkv), made), "");
  }

  static QString q(const std::string& s) { return QString::fromStdString(s); }

  // Waits for the pane to show frame `number`, or its gap text for -1.
  static bool shows(const VideoPane& pane, int number) {
    return QTest::qWaitFor(
        [&] {
          return number < 0 ? pane.gap_text() == QStringLiteral("No video here")
                            : pane.gap_text().isEmpty() && shown_number(pane) == number;
        },
        SLOW_MS);
  }

  static QAction* action(ReviewWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name));
  }
};

TEST_F(VideoPaneWindowTest, TheCursorsMomentShowsItsFrameAndNoVideoOutside) {
  ReviewWindow window;
  window.resize(1366, 768);
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  VideoPane* pane = window.video_pane();
  EXPECT_FALSE(pane->isVisible());
  EXPECT_FALSE(action(window, "video_frame_on")->isEnabled());
  ASSERT_TRUE(window.add_video(q(mkv)));
  EXPECT_TRUE(pane->isVisible());
  EXPECT_TRUE(action(window, "video_frame_on")->isEnabled());
  EXPECT_EQ(pane->video_start(), video_start());
  // At once from its clock, while the motion sync runs; the recording's gyro never
  // turns, so the clock's start then stands, said to be no more than that.
  EXPECT_EQ(pane->offset_text(),
            QStringLiteral("Video at +1.000 s of the recording · from the creation time · "
                           "Syncing..."));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->syncing(0); }, SLOW_MS));
  EXPECT_TRUE(pane->offset_text().startsWith(
      QStringLiteral("Video at +1.000 s of the recording · from the creation time · clock only: ")))
      << pane->offset_text().toStdString();
  EXPECT_EQ(pane->video_start(), video_start());
  // The video's time marked on the plots: from row 100 (1 s) to the last row before its end.
  const QCPItemRect* bar = panels(window).plots->video_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->visible());
  EXPECT_NEAR(bar->topLeft->coords().x(), 1.0, 1e-9);
  EXPECT_NEAR(bar->bottomRight->coords().x(), 2.99, 1e-9);
  // The plots keep their room to be read beside it.
  EXPECT_GE(panels(window).views->width(), ReviewWindow::MIN_PLOTS_WIDTH);
  struct Case {
    std::size_t row;
    int frame;  // -1: before or after the video
  };
  const std::int64_t last_ms = frame_ms(FRAMES);
  const Case cases[] = {
      {50, -1},
      {100, 0},
      {150, frame_at(500)},
      {237, frame_at(1370)},
      {120, frame_at(200)},
      {std::size_t(100 + last_ms / ROW_MS - 1), FRAMES - 1},
      {std::size_t(100 + last_ms / ROW_MS + 5), -1},
      {399, -1},
      {101, frame_at(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    window.set_cursor(c.row);
    EXPECT_TRUE(shows(*pane, c.frame))
        << shown_number(*pane) << " " << pane->gap_text().toStdString();
  }
}

TEST_F(VideoPaneWindowTest, NudgesMoveTheFrameAndTheSyncIsKeptAndFoundAgain) {
  const auto sync_file = video_sync_path(utf8_path(csv));
  std::int64_t start = 0;
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    ASSERT_TRUE(window.add_video(q(mkv)));
    VideoPane* pane = window.video_pane();
    // Kept at once, from the clock it was found by.
    auto kept = read_video_sync_file(sync_file);
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
    EXPECT_EQ(std::get<VideoSyncs>(kept),
              (VideoSyncs{{"pilot screen.mkv", video_start(), "creation time"}}));
    window.set_cursor(150);
    const int at = frame_at(500);
    ASSERT_TRUE(shows(*pane, at));
    for (const auto& [name, frame] :
         {std::pair("video_frame_on", at + 1), std::pair("video_frame_on", at + 2),
          std::pair("video_frame_back", at + 1), std::pair("video_frame_back", at),
          std::pair("video_frame_back", at - 1)}) {
      SCOPED_TRACE(name + std::string(" to ") + std::to_string(frame));
      action(window, name)->trigger();
      EXPECT_TRUE(shows(*pane, frame)) << shown_number(*pane);
    }
    EXPECT_TRUE(pane->offset_text().endsWith(QStringLiteral("· set by hand")))
        << pane->offset_text().toStdString();
    // A second on: the moment now lies a second further into the video.
    const std::int64_t before = pane->video_start();
    action(window, "video_second_on")->trigger();
    EXPECT_EQ(pane->video_start(), before - 1000);
    EXPECT_TRUE(shows(*pane, frame_at(row_time(150) - pane->video_start())));
    action(window, "video_tenth_back")->trigger();
    EXPECT_EQ(pane->video_start(), before - 900);
    EXPECT_TRUE(shows(*pane, frame_at(row_time(150) - pane->video_start())));
    // The frame shown taken as the moment's: the start moves to the frame's own time.
    const int shown = shown_number(*pane);
    action(window, "video_frame_is_moment")->trigger();
    EXPECT_EQ(pane->video_start(), row_time(150) - *pane->shown_frame_ms());
    EXPECT_EQ(*pane->shown_frame_ms(), frame_ms(shown));
    start = pane->video_start();
    kept = read_video_sync_file(sync_file);
    ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
    ASSERT_EQ(std::get<VideoSyncs>(kept).size(), 1u);
    EXPECT_EQ(std::get<VideoSyncs>(kept)[0].video_start_unix_ms, start);
    EXPECT_EQ(std::get<VideoSyncs>(kept)[0].method, "by hand");
    window.close();
  }
  ReviewWindow again;
  again.show();
  ASSERT_TRUE(again.open_file(q(csv)));
  VideoPane* pane = again.video_pane();
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->video_start(), start);
  EXPECT_EQ(pane->method(), QStringLiteral("by hand"));
  again.set_cursor(200);
  EXPECT_TRUE(shows(*pane, frame_at(row_time(200) - start)));
}

TEST_F(VideoPaneWindowTest, PlaybackEndsOnTheFrameOfTheCursorsMoment) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  ASSERT_TRUE(window.add_video(q(mkv)));
  VideoPane* pane = window.video_pane();
  window.set_cursor(100);
  ASSERT_TRUE(shows(*pane, 0));
  Playback* playback = panels(window).playback;
  for (const char* speed : {"1x", "10x"}) {
    SCOPED_TRACE(speed);
    window.set_cursor(100);
    playback->speed_box()->setCurrentText(QString::fromLatin1(speed));
    playback->play_button()->click();
    ASSERT_TRUE(playback->playing());
    // The video follows while it plays, never holding the cursor back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown_number(*pane) > 0; }, SLOW_MS));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.cursor_offset() > 160; }, SLOW_MS));
    playback->play_button()->click();
    ASSERT_FALSE(playback->playing());
    const std::size_t row = window.cursor_offset();
    if (row < 100 + 200) {
      EXPECT_TRUE(shows(*pane, frame_at(row_time(std::int64_t(row)) - video_start())));
    } else {
      EXPECT_TRUE(shows(*pane, -1));
    }
  }
}

TEST_F(VideoPaneWindowTest, AFileThatIsNoVideoIsToldAndNothingChanges) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  const auto seen = test::answer_box([&] { EXPECT_FALSE(window.add_video(q(csv))); });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->icon, QMessageBox::Warning);
  EXPECT_TRUE(seen->text.contains(QStringLiteral("flight.csv"))) << seen->text.toStdString();
  EXPECT_FALSE(window.video_pane()->isVisible());
  EXPECT_FALSE(window.video_pane()->has_video());
  EXPECT_FALSE(std::filesystem::exists(video_sync_path(utf8_path(csv))));
}

TEST_F(VideoPaneWindowTest, ADroppedVideoIsAddedAndADroppedRecordingOpens) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto drop = [&](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(q(path))});
    // As a drag brings it: it enters the window, then is let go.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &event);
  };
  drop(csv);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.recording() != nullptr; }, SLOW_MS));
  drop(mkv);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.video_pane()->has_video(); }, SLOW_MS));
  EXPECT_TRUE(window.video_pane()->isVisible());
  window.set_cursor(150);
  EXPECT_TRUE(shows(*window.video_pane(), frame_at(500)));
}

TEST_F(VideoPaneWindowTest, AMissingVideoOrADamagedSyncIsSaidAndTheRecordingOpens) {
  const auto sync_file = video_sync_path(utf8_path(csv));
  struct Case {
    const char* what;
    std::string text;
    QString said;
  };
  const Case cases[] = {
      {"missing video", video_sync_json({{"gone.mkv", video_start(), "file name"}}),
       QStringLiteral("The recording's video is missing or unreadable: ")},
      {"damaged", "{\"video\": \"pilot.mkv\", \"video_start_unix_ms\": 1.5, \"format\": 1}",
       QStringLiteral("The video's sync is not used: ")},
      {"cut off", "{\"video\": \"pilot.mkv\", \"vid",
       QStringLiteral("The video's sync is not used: ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_bytes(sync_file, c.text);
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    EXPECT_EQ(window.recording()->flights.size(), 1u);
    EXPECT_FALSE(window.video_pane()->isVisible());
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(c.said))
        << window.statusBar()->currentMessage().toStdString();
    // Left for the pilot to mend: never written over without their asking.
    window.set_cursor(150);
    EXPECT_EQ(test::read_bytes(sync_file), c.text);
  }
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// As --at opens the window: the cursor at a SimTime of a flight counted from 1.
TEST_F(VideoPaneWindowTest, TheCursorOpensAtASimTimeOfAFlight) {
  // A second flight after the clock goes back.
  std::string text = recording_text();
  for (int i = 0; i < 50; ++i) {
    text += test::csv_row({{col::TIMESTAMP, std::to_string(row_time(ROWS + i))},
                           {col::SIM_TIME, QString::number(0.02 * i, 'f', 4).toStdString()}});
  }
  test::write_bytes(csv, text);
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  struct Case {
    int flight;
    double time;
    bool found;
    int chosen;
    std::size_t offset;
  };
  const Case cases[] = {
      {0, 1.5, true, 0, 150},  {0, 2.374, true, 0, 237}, {1, 0.5, true, 1, 25},
      {0, 0.0, true, 0, 0},    {1, 99.0, true, 1, 49},   {2, 1.0, false, 1, 49},
      {-1, 1.0, false, 1, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.flight) + " at " + std::to_string(c.time));
    EXPECT_EQ(window.set_cursor_at_time(c.flight, c.time), c.found);
    EXPECT_EQ(window.chosen_flight(), c.chosen);
    EXPECT_EQ(window.cursor_offset(), c.offset);
  }
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// The clocks the start is first taken from, in their order of trust.
TEST(VideoStartGuess, FromTheCreationTimeElseTheFileNameElseTheFileTime) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string creation_time;
    std::string method;
  };
  const Case cases[] = {
      {"2026-12-31 22-15-03.mkv", CREATION_TIME, "creation time"},
      {"2026-12-31 22-15-03.mkv", "", "file name"},
      {"Replay 2026-12-31 22-15-03.mp4", "", "file name"},
      {"plain.mkv", "", "file time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.creation_time);
    const auto path = dir.path() / c.name;
    test::TestVideo made;
    made.frames = 30;
    made.creation_time = c.creation_time;
    ASSERT_EQ(test::write_test_video(path, made), "");
    auto opened = video::VideoFile::open(path);
    ASSERT_TRUE(std::holds_alternative<video::VideoFile>(opened));
    const auto& info = std::get<video::VideoFile>(opened).info();
    const auto guess = guess_video_start(info, path);
    ASSERT_TRUE(guess.has_value());
    EXPECT_EQ(guess->method, c.method);
    if (c.method == "creation time") {
      EXPECT_EQ(guess->video_start_unix_ms, video_start());
    }
    if (c.method == "file name") {
      EXPECT_EQ(guess->video_start_unix_ms, *info.name_time_ms);
    }
    if (c.method == "file time") {
      const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(path));
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(written.time_since_epoch()).count();
      EXPECT_EQ(guess->video_start_unix_ms, ms - info.duration_ms);
    }
  }
}

}  // namespace
}  // namespace skyvane::review

namespace skyvane::review {
namespace {

// The first row of the recording whose moment shows frame `n` of the video.
std::size_t row_of_frame(int n) { return std::size_t(100 + (frame_ms(n) + ROW_MS - 1) / ROW_MS); }

TEST_F(VideoPaneWindowTest, WhileTheCursorMovesTheNearestDecodedFrameShowsAtOnce) {
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  ASSERT_TRUE(window.add_video(q(mkv)));
  VideoPane* pane = window.video_pane();
  // A first pass over the flight decodes frames 0, 20 and 40: steps of 667 ms, too long
  // for playing on, so nothing is decoded ahead of them.
  for (const int frame : {0, 20, 40}) {
    window.set_cursor(row_of_frame(frame));
    ASSERT_TRUE(shows(*pane, frame));
  }
  struct Case {
    std::size_t row;
    int nearest;  // shown before any answer comes
    int exact;    // once the decoder has it
  };
  const Case cases[] = {
      {200, 20, 30},  // 1000 ms, back from 40: 300 ms past frame 20, 333 before frame 40
      {220, 40, 36},  // 1200 ms: 167 ms past frame 30 (kept by now), 133 before frame 40
      {200, 30, 30},  // decoded before: the exact one at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    window.set_cursor(c.row);
    // No event handled in between: what shows came from the cache alone.
    EXPECT_EQ(shown_number(*pane), c.nearest);
    EXPECT_TRUE(shows(*pane, c.exact)) << shown_number(*pane);
  }
}

TEST_F(VideoPaneWindowTest, TwoVideosOfOneFlightEachShowTheirOwnFramesAndAreKeptTogether) {
  // OBS's next file, half a second after the first ends, its frames numbered from 100.
  const std::string next = dir.file("pilot screen 2.mkv");
  test::TestVideo made;
  made.frames = FRAMES;
  made.fps = FPS;
  made.creation_time = "2026-12-31T22:15:05.623000Z";
  made.draw = [&made](int index, std::uint8_t* luma, int stride) {
    for (int y = 0; y < made.height; ++y) {
      for (int x = 0; x < made.width; ++x)
        luma[y * stride + x] = test::test_luma(index + 100, x, y);
    }
  };
  ASSERT_EQ(test::write_test_video(utf8_path(next), made), "");
  const std::int64_t next_start = video_start() + 2500;
  struct Case {
    std::size_t row;
    int frame;  // -1: between them or outside
    int video;  // of the pane's line, 0 for none
  };
  const Case cases[] = {
      {150, frame_at(500), 1},
      {320, -1, 0},  // between the first's end at 3 s and the next's start at 3.5 s
      {370, 100 + frame_at(200), 2},
      {120, frame_at(200), 1},
      {399, 100 + frame_at(490), 2},
      {50, -1, 0},
  };
  auto check = [&](ReviewWindow& window) {
    VideoPane* pane = window.video_pane();
    ASSERT_EQ(pane->videos(), 2);
    for (const auto& c : cases) {
      SCOPED_TRACE("row " + std::to_string(c.row));
      window.set_cursor(c.row);
      EXPECT_TRUE(shows(*pane, c.frame)) << shown_number(*pane);
      if (c.video == 1) {
        EXPECT_TRUE(pane->offset_text().startsWith(
            QStringLiteral("Video 1 of 2 at +1.000 s of the recording")))
            << pane->offset_text().toStdString();
      } else if (c.video == 2) {
        EXPECT_TRUE(pane->offset_text().startsWith(
            QStringLiteral("Video 2 of 2 at +3.500 s of the recording")))
            << pane->offset_text().toStdString();
      }
    }
    // A bar on the plots for each.
    const auto& bars = panels(window).plots->video_bars();
    ASSERT_GE(bars.size(), 2u);
    EXPECT_TRUE(bars[0]->visible());
    EXPECT_TRUE(bars[1]->visible());
    EXPECT_NEAR(bars[0]->topLeft->coords().x(), 1.0, 1e-9);
    EXPECT_NEAR(bars[0]->bottomRight->coords().x(), 2.99, 1e-9);
    EXPECT_NEAR(bars[1]->topLeft->coords().x(), 3.5, 1e-9);
    EXPECT_NEAR(bars[1]->bottomRight->coords().x(), 3.99, 1e-9);
  };
  {
    ReviewWindow window;
    window.show();
    ASSERT_TRUE(window.open_file(q(csv)));
    ASSERT_TRUE(window.add_video(q(mkv)));
    ASSERT_TRUE(window.add_video(q(next)));
    check(window);
    // The same file again is refused, and the two stay.
    const auto seen = test::answer_box([&] { EXPECT_FALSE(window.add_video(q(next))); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->text.contains(QStringLiteral("already"))) << seen->text.toStdString();
    EXPECT_EQ(window.video_pane()->videos(), 2);
    // A nudge moves the video shown, the next one, and leaves the first.
    window.set_cursor(370);
    ASSERT_TRUE(shows(*window.video_pane(), 100 + frame_at(200)));
    action(window, "video_second_on")->trigger();
    EXPECT_EQ(window.video_pane()->video_start(1), next_start - 1000);
    EXPECT_EQ(window.video_pane()->video_start(0), video_start());
    action(window, "video_second_back")->trigger();
    window.close();
  }
  const auto kept = read_video_sync_file(video_sync_path(utf8_path(csv)));
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
  const auto& syncs = std::get<VideoSyncs>(kept);
  ASSERT_EQ(syncs.size(), 2u);
  EXPECT_EQ(syncs[0], (VideoSync{"pilot screen.mkv", video_start(), "creation time"}));
  EXPECT_EQ(syncs[1], (VideoSync{"pilot screen 2.mkv", next_start, "by hand"}));
  ReviewWindow again;
  again.show();
  ASSERT_TRUE(again.open_file(q(csv)));
  check(again);
  // Taking the shown one away leaves the other, kept so.
  again.set_cursor(370);
  action(again, "video_remove")->trigger();
  EXPECT_EQ(again.video_pane()->videos(), 1);
  EXPECT_TRUE(shows(*again.video_pane(), -1));
  again.set_cursor(150);
  EXPECT_TRUE(shows(*again.video_pane(), frame_at(500)));
  const auto left = read_video_sync_file(video_sync_path(utf8_path(csv)));
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(left));
  ASSERT_EQ(std::get<VideoSyncs>(left).size(), 1u);
  EXPECT_EQ(std::get<VideoSyncs>(left)[0].video, "pilot screen.mkv");
}

TEST_F(VideoPaneWindowTest, OneVideoOverTwoFlightsServesEach) {
  // The second flight starts at row 200 (2 s), where SimTime starts again; the video
  // runs from 1 s to 3 s of the recording, over the end of one and the start of the next.
  std::string text = make_csv_header();
  for (int i = 0; i < ROWS; ++i) {
    const int in_flight = i < 200 ? i : i - 200;
    text += test::csv_row({{col::TIMESTAMP, std::to_string(row_time(i))},
                           {col::SIM_TIME, QString::number(0.01 * in_flight, 'f', 4).toStdString()},
                           {col::POS_X, QString::number(0.1 * in_flight, 'f', 4).toStdString()}});
  }
  test::write_bytes(csv, text);
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  ASSERT_EQ(window.recording()->flights.size(), 2u);
  ASSERT_TRUE(window.add_video(q(mkv)));
  VideoPane* pane = window.video_pane();
  struct Case {
    int flight;
    double time;
    int frame;
    double bar_from;
    double bar_to;
  };
  const Case cases[] = {
      {0, 1.5, frame_at(500), 1.0, 1.99},
      {1, 0.5, frame_at(1500), 0.0, 0.99},
      {1, 1.5, -1, 0.0, 0.99},
      {0, 1.2, frame_at(200), 1.0, 1.99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("flight " + std::to_string(c.flight) + " at " + std::to_string(c.time));
    ASSERT_TRUE(window.set_cursor_at_time(c.flight, c.time));
    EXPECT_TRUE(pane->has_video());
    EXPECT_TRUE(shows(*pane, c.frame)) << shown_number(*pane);
    const QCPItemRect* bar = panels(window).plots->video_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->visible());
    EXPECT_NEAR(bar->topLeft->coords().x(), c.bar_from, 1e-9);
    EXPECT_NEAR(bar->bottomRight->coords().x(), c.bar_to, 1e-9);
  }
}

TEST_F(VideoPaneWindowTest, TheSingleVideoSyncFileOfBeforeRestores) {
  const auto sync_file = video_sync_path(utf8_path(csv));
  test::write_bytes(sync_file,
                    "{\n  \"video\": \"pilot screen.mkv\",\n  \"video_start_unix_ms\": " +
                        std::to_string(video_start() + 200) +
                        ",\n  \"method\": \"file name\",\n  \"format\": 1\n}\n");
  ReviewWindow window;
  window.show();
  ASSERT_TRUE(window.open_file(q(csv)));
  VideoPane* pane = window.video_pane();
  ASSERT_TRUE(pane->has_video());
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->video_start(), video_start() + 200);
  EXPECT_EQ(pane->method(), QStringLiteral("file name"));
  EXPECT_FALSE(pane->syncing(0));
  window.set_cursor(150);
  EXPECT_TRUE(shows(*pane, frame_at(300)));
  // Written again in the list form once the pilot moves it.
  action(window, "video_tenth_on")->trigger();
  const std::string text = test::read_bytes(sync_file);
  EXPECT_NE(text.find("\"videos\": ["), std::string::npos) << text;
  EXPECT_NE(text.find("\"format\": 2"), std::string::npos) << text;
  const auto kept = read_video_sync_file(sync_file);
  ASSERT_TRUE(std::holds_alternative<VideoSyncs>(kept));
  EXPECT_EQ(std::get<VideoSyncs>(kept),
            (VideoSyncs{{"pilot screen.mkv", video_start() + 100, "by hand"}}));
}

}  // namespace
}  // namespace skyvane::review
