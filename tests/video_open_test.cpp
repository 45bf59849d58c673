// SPDX-License-Identifier: GPL-3.0-or-later
// Opening screen recordings: when they started (the container's creation_time, an OBS
// file name), files cut off by a crash, and the clear error for whatever is no video.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "support/temp_dir.h"
#include "support/test_video.h"
#include "video/start_time.h"
#include "video/video_file.h"

namespace skyvane::video {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Checks how recordings are opened and dated, from plain text up to whole files. The first two
// tests feed tables of strings to parse_creation_time and obs_name_time; the others write files
// into a temporary folder of their own, open them with VideoFile::open and look at the info, the
// pictures or the error. Open and frame_at each answer with either a result or a VideoError, so a
// test asserts which one it holds before taking it out. Frames carry their number as a pattern in
// the picture, which lets a test prove that the right frame was decoded and not merely some frame.
std::int64_t utc_ms(year_month_day day, hours h, minutes m, seconds s, milliseconds ms) {
  return duration_cast<milliseconds>((sys_days(day) + h + m + s + ms).time_since_epoch()).count();
}

// Looks at only the first of each pixel's four bytes. Rows are stepped by the stride and not by
// width times four, since a row may be padded at its end.
int number_in(const Frame& frame) {
  return test::read_number([&](int x, int y) {
    return frame
        .pixels[static_cast<std::size_t>(y) * frame.stride + static_cast<std::size_t>(x) * 4];
  });
}

TEST(VideoStartTime, CreationTimeTextsAsFFmpegGivesThem) {
  const std::int64_t eve = utc_ms(2026y / 12 / 31, 22h, 15min, 3s, 0ms);
  struct Row {
    const char* text;
    std::optional<std::int64_t> ms;
  };
  // A fraction may have any of several lengths and is read by place: .5 is 500 ms and .123000 is
  // 123 ms. A missing Z still means UTC, but text after the Z, a T replaced by a space or a point
  // without digits refuses the whole text. The two 29 Februaries differ only in the year: 2024 is
  // a leap year, 2026 is not.
  const std::vector<Row> rows = {
      {"2026-12-31T22:15:03.123000Z", eve + 123},  // MKV: to the millisecond
      {"2026-12-31T22:15:03.000000Z", eve},        // MP4: whole seconds
      {"2026-12-31T22:15:03Z", eve},
      {"2026-12-31T22:15:03", eve},
      {"2026-12-31T22:15:03.9999Z", eve + 999},  // rounded down, never into the next second
      {"2026-12-31T22:15:03.5", eve + 500},
      {"1970-01-01T00:00:00.000000Z", 0},
      {"2024-02-29T12:00:00Z", utc_ms(2024y / 2 / 29, 12h, 0min, 0s, 0ms)},
      {"2026-02-29T12:00:00Z", std::nullopt},  // no such day
      {"2026-12-31 22:15:03", std::nullopt},
      {"2026-12-31T22:15:03.Z", std::nullopt},
      {"2026-12-31T22:15:03Zjunk", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-12-31T24:00:00Z", std::nullopt},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Compares optionals, so refusals and times share one check. The 1970 row must give a 0 that
    // is present, which is not equal to no time at all.
    EXPECT_EQ(parse_creation_time(row.text), row.ms);
  }
}

TEST(VideoStartTime, ObsFileNamesReadAsLocalTime) {
  // Holds only whether a time is found, because the milliseconds depend on the time zone of the
  // machine running the test.
  struct Row {
    const char* name;
    bool found;
  };
  const std::vector<Row> rows = {
      {"2026-12-31 22-15-03.mkv", true},
      {"2026-12-31 22-15-03.mp4", true},
      {"Replay 2026-12-31 22-15-03.mkv", true},
      {"2026-12-31 22-15-03 (1).mov", true},
      {"2026-12-31_22-15-03.mkv", false},
      {"2026-12-31 22:15:03.mkv", false},
      {"2026-02-30 22-15-03.mkv", false},
      {"flight.mkv", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<std::int64_t> ms = obs_name_time(row.name);
    // Stops the test on a mismatch, so that the value is read below only where one was expected
    // and found.
    ASSERT_EQ(ms.has_value(), row.found);
    if (!ms) continue;
    // The name carries whole seconds, and this also means the division by 1000 below drops
    // nothing.
    EXPECT_EQ(*ms % 1000, 0);
    // Whatever the machine's zone, the moment shows as the name's clock time there.
    const std::tm local = local_calendar(static_cast<std::time_t>(*ms / 1000));
    // Every row that is found names the same moment, so the expected numbers are fixed. A tm
    // counts years from 1900 and months from 0: 126 and 11 here.
    EXPECT_EQ(local.tm_year + 1900, 2026);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 22);
    EXPECT_EQ(local.tm_min, 15);
    EXPECT_EQ(local.tm_sec, 3);
  }
}

TEST(VideoOpen, StartTimeFromTheContainerAndTheName) {
  test::TempDir dir;
  struct Row {
    const char* name;
    std::int64_t created;  // what the container keeps of 22:15:03.123 UTC
  };
  const std::int64_t eve = utc_ms(2026y / 12 / 31, 22h, 15min, 3s, 0ms);
  const std::vector<Row> rows = {
      {"2026-12-31 22-15-03.mkv", eve + 123},  // MKV keeps the milliseconds
      {"2026-12-31 22-15-03.mp4", eve},        // MP4 whole seconds
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TestVideo made;
    made.frames = 5;
    made.creation_time = "2026-12-31T22:15:03.123000Z";
    const fs::path path = dir.path() / row.name;
    ASSERT_EQ(test::write_test_video(path, made), "");
    auto opened = VideoFile::open(path);
    // The message after << is evaluated only when the assertion fails, which is just when the
    // variant holds an error to take it from.
    ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
    const VideoInfo& info = std::get<VideoFile>(opened).info();
    EXPECT_EQ(info.creation_time_ms, row.created);
    EXPECT_EQ(info.name_time_ms, obs_name_time(row.name));
    // Two empty optionals would also compare equal above, so this makes sure that a time was
    // really read from the name.
    EXPECT_TRUE(info.name_time_ms.has_value());
    EXPECT_EQ(info.codec, "h264");
  }
  // A file without either says so.
  test::TestVideo made;
  made.frames = 5;
  const fs::path plain = dir.path() / "flight.mkv";
  ASSERT_EQ(test::write_test_video(plain, made), "");
  auto opened = VideoFile::open(plain);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  EXPECT_FALSE(std::get<VideoFile>(opened).info().creation_time_ms.has_value());
  EXPECT_FALSE(std::get<VideoFile>(opened).info().name_time_ms.has_value());
}

TEST(VideoOpen, AFileCutOffByACrashOpensAndSeeksExactly) {
  test::TempDir dir;
  test::TestVideo made;
  // 90 frames at 30 a second make three seconds, with frames numbered 0 to 89.
  made.frames = 90;
  made.fps = 30;
  made.gop = 12;
  const fs::path whole = dir.path() / "whole.mkv";
  ASSERT_EQ(test::write_test_video(whole, made), "");
  // The recorder died with two thirds written: no cues, no final cluster size.
  const std::string bytes = test::read_bytes(whole);
  const fs::path cut = dir.path() / "cut.mkv";
  test::write_bytes(cut, bytes.substr(0, bytes.size() * 2 / 3));

  auto opened = VideoFile::open(cut);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  VideoFile& file = std::get<VideoFile>(opened);
  // Frames well before the cut, asked out of order.
  for (const int i : {40, 3, 25, 12, 0, 47, 11}) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Aims at the middle of the frame, so that rounding to milliseconds cannot pick a neighbour.
    // Frame 40 is asked for at 1350 ms, between its own start at 1333.3 and the start of frame 41
    // at 1366.7.
    auto got = file.frame_at(static_cast<std::int64_t>((i + 0.5) * 1000 / 30));
    ASSERT_TRUE(std::holds_alternative<Frame>(got)) << std::get<VideoError>(got).message;
    EXPECT_EQ(number_in(std::get<Frame>(got)), i);
  }
  // Past the cut: the last whole frame, whichever it is, with its own time.
  auto last = file.frame_at(60000);
  ASSERT_TRUE(std::holds_alternative<Frame>(last)) << std::get<VideoError>(last).message;
  const Frame& frame = std::get<Frame>(last);
  const int number = number_in(frame);
  // How many frames survive depends on how large each was encoded, so only bounds are fixed: at
  // least 47, the highest number read above, and below the 90 written.
  EXPECT_GE(number, 47);
  EXPECT_LT(number, 90);
  // The time must belong to the frame returned, not to the moment asked for. Frame 47 is due at
  // 1566.67 ms and can only be given as a whole millisecond, hence the tolerance of 1.
  EXPECT_NEAR(static_cast<double>(frame.pts_ms), number * 1000.0 / 30, 1.0);
}

TEST(VideoOpen, WhatIsNoVideoGetsAClearError) {
  test::TempDir dir;
  std::string noise(64 * 1024, '\0');
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  test::write_bytes(dir.path() / "flight.csv",
                    "timestamp,position_x,position_y,position_z\n0.000,1.5,2.0,3.0\n"
                    "0.020,1.6,2.0,3.1\n");
  test::write_bytes(dir.path() / "noise.mkv", noise);
  test::write_bytes(dir.path() / "empty.mp4", "");
  ASSERT_EQ(test::write_audio_only(dir.path() / "sound.mkv"), "");
  // A directory with a video's suffix, which exists but cannot be read as a file. The missing.mkv
  // of the table is never created.
  fs::create_directory(dir.path() / "folder.mkv");

  struct Row {
    const char* name;
    VideoError::Kind kind;
    const char* says;
  };
  const std::vector<Row> rows = {
      {"flight.csv", VideoError::Kind::NotAVideo, "is not a video"},
      {"noise.mkv", VideoError::Kind::NotAVideo, "is not a video"},
      {"empty.mp4", VideoError::Kind::NotAVideo, "is not a video"},
      {"sound.mkv", VideoError::Kind::NoVideoStream, "holds no video stream"},
      {"missing.mkv", VideoError::Kind::Unreadable, "cannot read"},
      {"folder.mkv", VideoError::Kind::Unreadable, "folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto opened = VideoFile::open(dir.path() / row.name);
    // Must come before the std::get below, which throws if the file was opened after all.
    ASSERT_TRUE(std::holds_alternative<VideoError>(opened));
    const VideoError& error = std::get<VideoError>(opened);
    // The kind is what code can branch on; the two checks after it hold the message to its wording
    // and to naming the file.
    EXPECT_EQ(error.kind, row.kind) << error.message;
    EXPECT_NE(error.message.find(row.says), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(row.name), std::string::npos) << error.message;
  }
}

TEST(VideoOpen, PicturesTakeTheRangeTheStreamSays) {
  test::TempDir dir;
  struct Row {
    const char* name;
    bool full_range;
    int black;  // what the blocks' luma of 16 becomes in RGB
  };
  // Limited range stretches luma 16 to 235 over 0 to 255, so 16 becomes (16 - 16) * 255 / 219 = 0.
  // Full range leaves 16 at 16.
  const std::vector<Row> rows = {
      {"limited.mkv", false, 0},  // 16 is black
      {"full.mkv", true, 16},     // 16 is a dark grey
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // VP9, whose decoder gives the same pixel format for both ranges and says the range
    // beside it (H.264's names a full-range format of its own, which swscale knows).
    test::TestVideo made;
    made.encoder = "libvpx-vp9";
    // Both options trade compression quality for encoding speed, which is enough for three frames
    // of plain blocks.
    made.options = {{"deadline", "realtime"}, {"cpu-used", "8"}};
    made.b_frames = 0;
    made.frames = 3;
    made.full_range = row.full_range;
    const fs::path path = dir.path() / row.name;
    ASSERT_EQ(test::write_test_video(path, made), "");
    auto opened = VideoFile::open(path);
    ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
    auto got = std::get<VideoFile>(opened).frame_at(0);
    ASSERT_TRUE(std::holds_alternative<Frame>(got)) << std::get<VideoError>(got).message;
    const Frame& frame = std::get<Frame>(got);
    // Frame 0: every block of the number is black; the middle of the first one.
    const std::size_t at =
        static_cast<std::size_t>((test::STRIPE_TOP + test::STRIPE_BOTTOM) / 2) * frame.stride +
        static_cast<std::size_t>(test::BLOCK_WIDTH / 2) * 4;
    for (int channel = 0; channel < 3; ++channel) {
      // The tolerance of 4 allows for coding loss yet keeps the cases apart: 0 to 4 against 12 to
      // 20, so a range that is ignored fails one of the rows.
      EXPECT_NEAR(frame.pixels[at + channel], row.black, 4) << "channel " << channel;
    }
    EXPECT_EQ(frame.pixels[at + 3], 255);  // opaque
  }
}

TEST(VideoOpen, ANameOutsideTheAnsiCodePageOpens) {
  test::TempDir dir;
  test::TestVideo made;
  made.frames = 3;
  // Polish and Japanese letters together fit no single legacy Windows code page, so the name
  // survives only if it is handled as Unicode all the way to the opening of the file.
  const fs::path path = dir.path() / utf8_path("Łódź 日本 2026-12-31 22-15-03.mkv");
  ASSERT_EQ(test::write_test_video(path, made), "");
  auto opened = VideoFile::open(path);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  // At any rate from 25 up to just under 50 frames a second, 40 ms falls in frame 1. Reading its
  // number shows that the pictures decode too, not only the header.
  auto got = std::get<VideoFile>(opened).frame_at(40);
  ASSERT_TRUE(std::holds_alternative<Frame>(got)) << std::get<VideoError>(got).message;
  EXPECT_EQ(number_in(std::get<Frame>(got)), 1);
  // The date must also be found behind a prefix that is not plain ASCII.
  EXPECT_TRUE(std::get<VideoFile>(opened).info().name_time_ms.has_value());
}

}  // namespace
}  // namespace skyvane::video
