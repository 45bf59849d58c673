// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review --render-overlay and --subtitles as a pilot runs them: a simulated flight
// of laps whose sticks change corner every second, the videos read back with real
// decoders, a numbered screen recording under the burnt-in clip.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_look.h"
#include "review/overlay_video/overlay_export.h"
#include "tests/support/decoded_video.h"
#include "tests/support/program_run.h"
#include "tests/support/stick_flight.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"

namespace skyvane::test {
namespace {

// Runs the review program as a separate process on a generated two-lap flight and checks its exit
// status, its messages and the files it leaves. Each test gets a fresh temporary folder with the
// recording already in it, adds its own arguments, then decodes the resulting video, pictures or
// subtitles. The video checks share one helper that works out where the sticks should be at a
// frame's moment and looks for their dots there.
const std::string PROGRAM = SKYVANE_REVIEW_PROGRAM;
constexpr double LAP_S = 4.0;
const std::vector<std::string> GATES = {"--gate=50,-5,50,5", "--gate=95,50,105,50"};

// x and y mean something only when pixels is above zero. With no match they stay 0, which would
// otherwise read as the box's top left corner.
struct Centre {
  double x = 0, y = 0;
  int pixels = 0;
};

// The middle of the stick's red dot within `box` (frame pixels), as fractions of the box
// from its left and its top.
Centre stick_in(const RgbaPicture& picture, double bx, double by, double bw, double bh) {
  // x and y first hold sums of pixel coordinates, then the mean turned into a fraction. In a box
  // starting at 100 and 200 wide, a mean x of 260 gives (260 - 100) / 200 = 0.8. The loops clip at
  // the right and bottom of the picture only, so the box must not start at a negative coordinate.
  Centre c;
  for (int y = int(by); y < int(by + bh) && y < picture.height; ++y) {
    for (int x = int(bx); x < int(bx + bw) && x < picture.width; ++x) {
      const auto* p = picture.at(x, y);
      if (p[0] > 200 && p[1] < 100 && p[2] < 100 && p[3] > 200) {
        c.x += x;
        c.y += y;
        ++c.pixels;
      }
    }
  }
  if (c.pixels) {
    c.x = (c.x / c.pixels - bx) / bw;
    c.y = (c.y / c.pixels - by) / bh;
  }
  return c;
}

class RenderOverlayProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binary mode keeps the line endings as generated; text mode on Windows would translate them.
    // Timed lap 1.1 covers SimTime 1 to 5 and lap 1.2 covers 5 to 9.
    std::ofstream(csv_path(), std::ios::binary) << stick_flight_csv(2, LAP_S);
  }
  std::string csv() const { return utf8_name(csv_path()); }
  std::filesystem::path csv_path() const { return dir_.path() / "flight.csv"; }
  std::filesystem::path at(const char* name) const { return dir_.path() / name; }

  // Takes the arguments by value, so the gates and the recording are appended to a copy, with the
  // recording last.
  Finished render(std::vector<std::string> args) const {
    args.insert(args.end(), GATES.begin(), GATES.end());
    args.push_back(csv());
    return run_program(PROGRAM, args);
  }

  // Each chosen frame's sticks sit in the corners the rows put them at that moment
  // (mode 2: yaw and throttle on the left gimbal, roll and pitch on the right).
  void expect_sticks(const std::vector<RgbaPicture>& pictures, double from_s, int fps, int width,
                     int height, bool alpha) const {
    // Placement and layout come from the overlay's own functions for this frame size, so the
    // expected boxes follow a change of layout instead of relying on fixed pixel positions.
    review::OverlayExportJob job;
    job.video.width = width;
    job.video.height = height;
    job.gates = GateSet{};
    const review::OverlayPlacement place = review::overlay_placement(job);
    const OverlayLayout layout = overlay_layout(overlay_choices("/", ""), true);
    ASSERT_TRUE(layout.gimbal_left && layout.gimbal_right);
    // At 30 frames a second these lie 0.5, 1.5, 2.5 and 3.5 s after the first picture. With a
    // whole-second start, each falls midway between two stick changes, where rounding by a frame
    // cannot pick the wrong pose.
    for (std::size_t k : {std::size_t{15}, std::size_t{45}, std::size_t{75}, std::size_t{105}}) {
      if (k >= pictures.size()) continue;
      // from_s is the SimTime of pictures[0] and fps the rate of the pictures passed in, not
      // necessarily of the file. From 5 s, frame 45 at 30 fps is 6.5 s, so the pose of second 6
      // applies.
      const double t = from_s + double(k) / fps;
      const StickPose pose = stick_pose(int(std::floor(t)));
      SCOPED_TRACE("frame " + std::to_string(k) + " at " + std::to_string(t) + " s");
      const struct {
        const OverlayBox& box;
        // Throttle runs from 0 to 1, so it is doubled and shifted down by 1 to share the other
        // axes' range.
        double x, y;  // -1 to 1, y up
      } gimbals[] = {{*layout.gimbal_left, pose.yaw, pose.throttle * 2 - 1},
                     {*layout.gimbal_right, pose.roll, pose.pitch}};
      for (const auto& g : gimbals) {
        const Centre c =
            stick_in(pictures[k], place.x + g.box.x * place.scale, place.y + g.box.y * place.scale,
                     g.box.w * place.scale, g.box.h * place.scale);
        // Must come before the position checks, because a missing dot has no position. A failure
        // leaves only this helper, and the calling test goes on.
        ASSERT_GT(c.pixels, 0);
        EXPECT_EQ(c.x > 0.5, g.x > 0) << c.x;
        // Picture rows count downwards, so a stick pushed up has a fraction below 0.5.
        EXPECT_EQ(c.y<0.5, g.y> 0) << c.y;
        // Being on the right side of the middle is not enough: the dot must lie below 0.2 or above
        // 0.8 on both axes to count as in a corner.
        EXPECT_GT(std::abs(c.x - 0.5), 0.3);
        EXPECT_GT(std::abs(c.y - 0.5), 0.3);
      }
      // A corner of the frame is clear.
      if (alpha) {
        // Leaves room for a lossy codec to turn zero alpha into a slightly different value.
        EXPECT_LE(pictures[k].at(width - 3, 2)[3], 2);
      }
    }
  }

  TempDir dir_;
};

TEST_F(RenderOverlayProgram, AlphaVideosKeepTheAlphaAndShowTheSticks) {
  const struct {
    const char* name;
    const char* file;
    const char* decoder;
    int fps;
  } cases[] = {
      {"VP9 with alpha", "lap.webm", "libvpx-vp9", 30},
      {"ProRes 4444", "lap.mov", "prores", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = at(c.file);
    const auto run = render({"--render-overlay", "1.2", "--out", utf8_name(out), "--size",
                             "1280x720", "--fps", std::to_string(c.fps)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("wrote"), std::string::npos) << run.err;
    // The decoder is named because FFmpeg's own VP9 decoder drops the alpha plane, while
    // libvpx-vp9 returns it.
    const DecodedVideo video = decode_video(out, c.decoder);
    ASSERT_EQ(video.failure, "");
    EXPECT_NE(video.pixel_format.find("yuva"), std::string::npos) << video.pixel_format;
    // Lap 1.2 runs from SimTime 5 to 9.
    ASSERT_EQ(video.pictures.size(), std::size_t(LAP_S * c.fps));
    // Half a frame of tolerance, about 0.017 s at 30 fps, so one frame too many or too few fails.
    EXPECT_NEAR(video.duration_s, LAP_S, 0.5 / c.fps);
    ASSERT_EQ(video.pictures[0].width, 1280);
    ASSERT_EQ(video.pictures[0].height, 720);
    std::vector<RgbaPicture> every_other;
    // Brings both files to 30 pictures a second: the step is 1 at 30 fps and 2 at 60, where 240
    // pictures become 120.
    const int step = c.fps / 30;
    for (std::size_t k = 0; k < video.pictures.size(); k += step) {
      every_other.push_back(video.pictures[k]);
    }
    expect_sticks(every_other, 1 + LAP_S, 30, 1280, 720, true);
  }
}

TEST_F(RenderOverlayProgram, PngFolderOfARangeOfSimTime) {
  const auto out = at("frames");
  // One second without --fps gives 30 pictures, so the default rate is checked too.
  const auto run =
      render({"--render-overlay", "1:2.5:3.5", "--out", utf8_name(out), "--size", "640x360"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(out)) ++count;
  EXPECT_EQ(count, 30u);
  // File numbers start at 1, so the last of 30 is 30, not 29.
  const RgbaPicture last = decode_png(out / "frame_000030.png");
  EXPECT_EQ(last.width, 640);
  EXPECT_EQ(last.height, 360);
}

// The clip a pilot shares: the numbered screen recording kept beside the recording,
// each frame the recording's frame at its moment with the overlay on it.
TEST_F(RenderOverlayProgram, BurnInShowsTheScreenRecordingUnderTheOverlay) {
  if (!have_encoder("libx264")) GTEST_SKIP() << "no libx264 in this FFmpeg";
  TestVideo made;
  // Ten seconds of video, more than the lap needs: it uses frames 15 to 134.
  made.frames = 300;
  made.fps = 30;
  ASSERT_EQ(write_test_video(at("screen.mp4"), made), "");
  // The video's first frame 0.5 s into the recording: lap 1.1 (from SimTime 1 s) starts
  // on its frame 15.
  std::ofstream(at("flight.video.json"))
      << "{\"video\": \"screen.mp4\", \"video_start_unix_ms\": " << DAY_1_NOON_MS + 500
      << ", \"method\": \"by hand\", \"format\": 1}\n";
  const auto out = at("clip.mp4");
  const auto run =
      render({"--render-overlay", "1.1", "--out", utf8_name(out), "--size", "1280x720"});
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedVideo video = decode_video(out, "h264");
  ASSERT_EQ(video.failure, "");
  ASSERT_EQ(video.pictures.size(), std::size_t(LAP_S * 30));
  for (std::size_t k : {std::size_t{0}, std::size_t{31}, std::size_t{119}}) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const RgbaPicture& picture = video.pictures[k];
    // Green stands in for brightness when reading the burnt-in number.
    const auto luma = [&](int x, int y) { return picture.at(x, y)[1]; };
    // Frame 31 of the clip must show 46, and the last one, 119, must show 134. An offset or a
    // drift in the frame matching changes the number.
    EXPECT_EQ(read_number(luma, 4, 4), int(15 + k));
  }
  // H.264 output is opaque and the screen recording fills the frame, so the clear corner is not
  // checked.
  expect_sticks(video.pictures, 1, 30, 1280, 720, false);
}

TEST_F(RenderOverlayProgram, RefusalsSayWhyWithTheirStatus) {
  std::filesystem::create_directory(at("full"));
  std::ofstream(at("full") / "keep.txt") << "x";
  // Status 2 goes with arguments that cannot be used, 4 with a flight or lap the recording does
  // not have, and 5 with an output folder already in use. The gates column leaves the course out
  // where its absence is the point.
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool gates;
    int status;
    const char* says;
  } cases[] = {
      {"no --out", {"--render-overlay", "1"}, true, 2, "needs --out"},
      {"a range that is none",
       {"--render-overlay", "1:9:3", "--out", "x.webm"},
       true,
       2,
       "is not a flight F"},
      {"an ending no encoder has",
       {"--render-overlay", "1", "--out", "x.mkv"},
       true,
       2,
       "does not end in .mov"},
      {"a lap without the course",
       {"--render-overlay", "1.1", "--out", "x.webm"},
       false,
       2,
       "needs the course"},
      {"a flight the recording lacks",
       {"--render-overlay", "3", "--out", "x.webm"},
       true,
       4,
       "the recording has 1 flight"},
      {"a lap the recording lacks",
       {"--render-overlay", "1.7", "--out", "x.webm"},
       true,
       4,
       "no timed lap 1.7"},
      {"burn-in without a video", {"--render-overlay", "1", "--out", "x.mp4"}, true, 2, "--video"},
      {"a folder with files", {"--render-overlay", "1:1:2"}, true, 5, "already holds files"},
      {"--fps other than 30 or 60",
       {"--render-overlay", "1", "--out", "x.webm", "--fps", "25"},
       true,
       2,
       "30 or 60"},
      {"--size odd",
       {"--render-overlay", "1", "--out", "x.webm", "--size", "641x360"},
       true,
       2,
       "WxH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // This row's output folder lies in the test's temporary folder, so its --out is added here.
    if (std::string(c.name) == "a folder with files") {
      args.insert(args.end(), {"--out", utf8_name(at("full"))});
    }
    if (c.gates) args.insert(args.end(), GATES.begin(), GATES.end());
    args.push_back(csv());
    const auto run = run_program(PROGRAM, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // A recording that cannot be found has its own status, 3.
  const auto missing = run_program(
      PROGRAM, {"--render-overlay", "1", "--out", "x.webm", utf8_name(at("missing.csv"))});
  EXPECT_EQ(missing.status, 3) << missing.err;
}

TEST_F(RenderOverlayProgram, SubtitlesTimeTheLapsOnTheVideosClock) {
  // Laps 1.1 and 1.2 pass the split 1 s in and end at SimTime 5 and 9 s; the recording's
  // Timestamp runs with SimTime from its first row.
  const auto srt = at("flight.srt");
  auto run = run_program(PROGRAM, {"--subtitles", utf8_name(srt), GATES[0], GATES[1], csv()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each read closes the file again: Windows refuses to replace a file still open.
  const std::string text = read_bytes(srt);
  // The split at SimTime 2 stays up until the lap ends at 5.
  EXPECT_NE(text.find("00:00:02,000 --> 00:00:05,000\r\nLap 1.1  S1  1.000"), std::string::npos)
      << text;
  // The lap time gives way after 1 s, when lap 1.2 passes its split at SimTime 6.
  EXPECT_NE(text.find("00:00:05,000 --> 00:00:06,000\r\nLap 1.1  4.000  best"), std::string::npos)
      << text;
  // No later split cuts this one short, so it stays for 4 s. Both laps take 4.000 s, hence the
  // difference of +0.000.
  EXPECT_NE(text.find("00:00:09,000 --> 00:00:13,000\r\nLap 1.2  4.000  +0.000"), std::string::npos)
      << text;

  // With the video kept beside the recording, 2.5 s in: its clock.
  if (!have_encoder("libx264")) GTEST_SKIP() << "no libx264 in this FFmpeg";
  TestVideo made;
  ASSERT_EQ(write_test_video(at("screen.mp4"), made), "");
  // The video starts 2.5 s into the recording, so the cue from 5 to 6 s moves to 2.5 to 3.5 s.
  std::ofstream(at("flight.video.json"))
      << "{\"video\": \"screen.mp4\", \"video_start_unix_ms\": " << DAY_1_NOON_MS + 2500
      << ", \"method\": \"by hand\", \"format\": 1}\n";
  // Writes to the same path again, so replacing an existing subtitle file is covered as well.
  run = run_program(PROGRAM, {"--subtitles", utf8_name(srt), GATES[0], GATES[1], csv()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string shifted = read_bytes(srt);
  EXPECT_NE(shifted.find("00:00:02,500 --> 00:00:03,500\r\nLap 1.1  4.000  best"),
            std::string::npos)
      << shifted;

  // Two videos kept, the second 1 s in: --video names which one's clock; without it the
  // first the pilot added.
  std::filesystem::copy_file(at("screen.mp4"), at("second.mp4"));
  std::ofstream(at("flight.video.json"))
      << "{\"videos\": [{\"video\": \"screen.mp4\", \"video_start_unix_ms\": "
      << DAY_1_NOON_MS + 2500 << ", \"method\": \"by hand\"}, {\"video\": \"second.mp4\", "
      << "\"video_start_unix_ms\": " << DAY_1_NOON_MS + 1000
      << ", \"method\": \"by hand\"}], \"format\": 2}\n";
  // The second video starts 1 s in, so the same cue falls at 4 to 5 s on its clock. With no
  // --video the first entry's 2.5 s applies.
  const struct {
    const char* name;
    std::vector<std::string> video;
    const char* lap_end;
  } rows[] = {{"the second named",
               {"--video", utf8_name(at("second.mp4"))},
               "00:00:04,000 --> 00:00:05,000"},
              {"none named", {}, "00:00:02,500 --> 00:00:03,500"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = {"--subtitles", utf8_name(srt), GATES[0], GATES[1]};
    args.insert(args.end(), row.video.begin(), row.video.end());
    args.push_back(csv());
    run = run_program(PROGRAM, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = read_bytes(srt);
    EXPECT_NE(text.find(std::string(row.lap_end) + "\r\nLap 1.1  4.000  best"), std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace skyvane::test
