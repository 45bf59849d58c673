// SPDX-License-Identifier: GPL-3.0-or-later
// Frames by time, frame-exact, in every codec and container a screen recording comes in:
// each video is made here with FFmpeg's encoders, each frame carrying its number, and
// every frame read back must carry the number its time says.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_video.h"
#include "video/video_file.h"

namespace skyvane::video {
namespace {

using test::TestVideo;

struct Kind {
  const char* name;
  const char* encoder;
  const char* extension;
  std::vector<std::pair<std::string, std::string>> options;
  int b_frames;
};

// A failing row names itself rather than printing its bytes.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"H264Mkv", "libx264", ".mkv", {{"preset", "veryfast"}}, 2},
      {"H264Mp4", "libx264", ".mp4", {{"preset", "veryfast"}}, 2},
      {"H264Mov", "libx264", ".mov", {{"preset", "veryfast"}}, 2},
      // x265 makes open GOPs by default: pictures before each CRA keyframe in display
      // order lean on the GOP before it, and a seek to the CRA drops them.
      {"HevcOpenGopMkv",
       "libx265",
       ".mkv",
       {{"preset", "ultrafast"},
        {"x265-params",
         "keyint=12:min-keyint=12:open-gop=1:bframes=3:scenecut=0:log-level=error:pools=none:frame-"
         "threads=1"}},
       3},
      {"HevcOpenGopMp4",
       "libx265",
       ".mp4",
       {{"preset", "ultrafast"},
        {"x265-params",
         "keyint=12:min-keyint=12:open-gop=1:bframes=3:scenecut=0:log-level=error:pools=none:frame-"
         "threads=1"}},
       3},
      {"Av1Mkv", "libaom-av1", ".mkv", {{"cpu-used", "8"}, {"usage", "realtime"}}, 0},
      {"Vp9Mkv", "libvpx-vp9", ".mkv", {{"deadline", "realtime"}, {"cpu-used", "8"}}, 0},
  };
  return all;
}

constexpr int FRAMES = 60;
constexpr int FPS = 30;
constexpr int GOP = 12;

// The first millisecond at which frame `i` shows, whatever the container rounds its
// time to (MKV keeps milliseconds rounded, MP4 a finer time base).
std::int64_t start_of(int i) { return static_cast<std::int64_t>(std::ceil(i * 1000.0 / FPS)); }
std::int64_t middle_of(int i) { return static_cast<std::int64_t>((i + 0.5) * 1000.0 / FPS); }

int number_in(const Frame& frame) {
  return test::read_number([&](int x, int y) {
    return frame
        .pixels[static_cast<std::size_t>(y) * frame.stride + static_cast<std::size_t>(x) * 4];
  });
}

class VideoFrames : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    const Kind& kind = GetParam();
    if (!test::have_encoder(kind.encoder)) {
      GTEST_SKIP() << "this build of libavcodec has no " << kind.encoder
                   << " encoder to make the test video with";
    }
    TestVideo made;
    made.encoder = kind.encoder;
    made.frames = FRAMES;
    made.fps = FPS;
    made.gop = GOP;
    made.b_frames = kind.b_frames;
    made.options = kind.options;
    path_ = dir_.path() / (std::string("flight") + kind.extension);
    const std::string failed = test::write_test_video(path_, made);
    ASSERT_EQ(failed, "") << "making " << path_;
  }

  test::TempDir dir_;
  std::filesystem::path path_;
};

TEST_P(VideoFrames, EveryAskedTimeGivesTheFrameShowingThen) {
  auto opened = VideoFile::open(path_);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  VideoFile& file = std::get<VideoFile>(opened);
  EXPECT_EQ(file.info().width, 320);
  EXPECT_EQ(file.info().height, 180);
  EXPECT_NEAR(file.info().frame_rate, FPS, 0.01);
  EXPECT_NEAR(static_cast<double>(file.info().duration_ms), 2000.0, 70.0);

  struct Ask {
    const char* what;
    std::int64_t ms;
    int frame;
  };
  // One file, asked in this order: forward, backward, across keyframes (every 12th).
  const std::vector<Ask> asks = {
      {"the first frame at 0", 0, 0},
      {"the second frame's first millisecond", start_of(1), 1},
      {"the middle, far ahead", middle_of(30), 30},
      {"back: the last frame before a keyframe", middle_of(11), 11},
      {"the keyframe's first millisecond", start_of(12), 12},
      {"just before a keyframe, exactly", start_of(24) - 2, 23},
      {"back to the start of the video", middle_of(5), 5},
      {"the last frame", middle_of(FRAMES - 1), FRAMES - 1},
      {"back one frame from the last", middle_of(FRAMES - 2), FRAMES - 2},
      {"long past the end gives the last frame", 100000, FRAMES - 1},
      {"the largest time there is", std::numeric_limits<std::int64_t>::max(), FRAMES - 1},
      {"before the start gives the first frame", -50, 0},
      {"a frame in a late GOP", middle_of(47), 47},
      {"the frame before a keyframe, asked right after it", middle_of(35), 35},
      {"the keyframe just passed", start_of(36), 36},
      {"a leading picture of a GOP", middle_of(37), 37},
      {"back into the first GOP", middle_of(1), 1},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(std::string(ask.what) + " (" + std::to_string(ask.ms) + " ms)");
    auto got = file.frame_at(ask.ms);
    ASSERT_TRUE(std::holds_alternative<Frame>(got)) << std::get<VideoError>(got).message;
    const Frame& frame = std::get<Frame>(got);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 180);
    EXPECT_EQ(frame.stride, 320 * 4);
    EXPECT_EQ(frame.pixels.size(), 320u * 4 * 180);
    EXPECT_EQ(number_in(frame), ask.frame);
    const std::int64_t at = std::max<std::int64_t>(ask.ms, 0);
    EXPECT_LE(frame.pts_ms, at);
    EXPECT_TRUE(frame.end_ms > at || frame.end_ms == END_OF_VIDEO) << frame.end_ms;
    EXPECT_NEAR(static_cast<double>(frame.pts_ms), ask.frame * 1000.0 / FPS, 1.0);
  }
}

TEST_P(VideoFrames, PlayingInOrderDecodesOnWithoutSeeking) {
  auto opened = VideoFile::open(path_);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  VideoFile& file = std::get<VideoFile>(opened);
  for (int i = 0; i < FRAMES; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    auto got = file.frame_at(middle_of(i));
    ASSERT_TRUE(std::holds_alternative<Frame>(got)) << std::get<VideoError>(got).message;
    EXPECT_EQ(number_in(std::get<Frame>(got)), i);
  }
  // The first request seeks (once, or again for an open GOP); every later one decodes on.
  EXPECT_LE(file.seeks(), 2);
  EXPECT_LE(file.decoded_frames(), FRAMES + 1);
}

TEST_P(VideoFrames, GreyCopiesCarryTheSameFrame) {
  auto opened = VideoFile::open(path_);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(opened)) << std::get<VideoError>(opened).message;
  VideoFile& file = std::get<VideoFile>(opened);
  for (const int i : {0, 13, 59, 6, 30}) {
    SCOPED_TRACE("frame " + std::to_string(i));
    auto got = file.grey_at(middle_of(i), 160, 90);
    ASSERT_TRUE(std::holds_alternative<GreyFrame>(got)) << std::get<VideoError>(got).message;
    const GreyFrame& grey = std::get<GreyFrame>(got);
    EXPECT_EQ(grey.width, 160);
    EXPECT_EQ(grey.height, 90);
    ASSERT_EQ(grey.pixels.size(), 160u * 90);
    EXPECT_EQ(test::read_number(
                  [&](int x, int y) { return grey.pixels[static_cast<std::size_t>(y) * 160 + x]; },
                  0.5, 0.5),
              i);
    // The moving square's half-size copy sits where the frame put it.
    const int square_x = (i * 5) % 280 / 2 + 8;
    EXPECT_GT(grey.pixels[12 * 160 + square_x], 180);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoFrames, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace skyvane::video
