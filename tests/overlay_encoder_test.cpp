// SPDX-License-Identifier: GPL-3.0-or-later
// Overlay videos written by the encoder and read back with real decoders: the alpha kept
// where an editor needs it, the asked frames and rate, the screen recording under a
// burnt-in overlay, and nothing left under the asked name when an export stops.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/decoded_video.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"
#include "video/overlay_encoder.h"

namespace skyvane::test {
namespace {

using video::OverlayEncoder;
using video::OverlayFormat;
using video::OverlayVideoSettings;
using video::VideoError;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
constexpr int STICK = 24;  // the drawn stick's side
constexpr std::uint8_t STICK_RGB[3] = {250, 200, 40};

// Where frame `index` draws its stick: it moves right a step a frame, in the lower half,
// clear of the numbered stripe a screen recording carries.
int stick_x(int index) { return 16 + index * 8; }
constexpr int STICK_Y = 120;

// A clear picture with one opaque stick and a half-clear grey panel behind it.
std::vector<std::uint8_t> overlay_picture(int index, int width = WIDTH, int height = HEIGHT) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
  auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  };
  for (int y = STICK_Y - 8; y < STICK_Y + STICK + 8; ++y) {
    for (int x = 8; x < width - 8; ++x) put(x, y, 40, 40, 40, 128);
  }
  for (int y = STICK_Y; y < STICK_Y + STICK; ++y) {
    for (int x = stick_x(index); x < stick_x(index) + STICK; ++x) {
      put(x, y, STICK_RGB[0], STICK_RGB[1], STICK_RGB[2], 255);
    }
  }
  return rgba;
}

// Encodes `frames` pictures into `settings`; the failure's message, or "".
std::string encode(const OverlayVideoSettings& settings, int frames) {
  auto made = OverlayEncoder::create(settings);
  if (auto* bad = std::get_if<VideoError>(&made)) return bad->message;
  auto& encoder = std::get<OverlayEncoder>(made);
  for (int i = 0; i < frames; ++i) {
    const auto picture = overlay_picture(i, settings.width, settings.height);
    auto added = encoder.add(picture.data(), settings.width * 4);
    if (auto* bad = std::get_if<VideoError>(&added)) return bad->message;
  }
  auto done = encoder.finish();
  if (auto* bad = std::get_if<VideoError>(&done)) return bad->message;
  return {};
}

OverlayVideoSettings settings_for(const fs::path& out, OverlayFormat format, int fps) {
  OverlayVideoSettings settings;
  settings.out = out;
  settings.format = format;
  settings.width = WIDTH;
  settings.height = HEIGHT;
  settings.fps = fps;
  return settings;
}

// The entries of a folder, by name.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(utf8_name(entry.path().filename()));
  }
  return names;
}

void expect_overlay_at(const RgbaPicture& picture, int index, int tolerance) {
  SCOPED_TRACE("frame " + std::to_string(index));
  // A corner is clear, the stick's middle opaque in its colour, the panel half clear.
  EXPECT_LE(picture.at(2, 2)[3], 2);
  const auto* stick = picture.at(stick_x(index) + STICK / 2, STICK_Y + STICK / 2);
  EXPECT_GE(stick[3], 253);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(stick[c], STICK_RGB[c], tolerance) << "channel " << c;
  EXPECT_NEAR(picture.at(WIDTH - 12, STICK_Y + 4)[3], 128, 4);
  // Last frame's place, left behind, shows the panel only.
  if (index > 3) {
    EXPECT_NEAR(picture.at(stick_x(index - 3) + 2, STICK_Y + 4)[3], 128, 4);
  }
}

TEST(OverlayEncoder, AlphaFormatsKeepTheAlphaFramesAndRate) {
  struct Case {
    const char* name;
    const char* file;
    const char* decoder;
    OverlayFormat format;
    int fps;
    int frames;
    int tolerance;  // of the stick's colour after the codec's subsampling
  };
  const Case cases[] = {
      {"ProRes 30", "lap.mov", "prores", OverlayFormat::ProRes, 30, 15, 6},
      {"ProRes 60", "lap.MOV", "prores", OverlayFormat::ProRes, 60, 24, 6},
      {"VP9 30", "lap.webm", "libvpx-vp9", OverlayFormat::Vp9, 30, 15, 20},
      {"VP9 60", "lap.webm", "libvpx-vp9", OverlayFormat::Vp9, 60, 24, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path out = dir.path() / c.file;
    ASSERT_EQ(encode(settings_for(out, c.format, c.fps), c.frames), "");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{c.file});
    const DecodedVideo video = decode_video(out, c.decoder);
    ASSERT_EQ(video.failure, "");
    EXPECT_NE(video.pixel_format.find("yuva"), std::string::npos) << video.pixel_format;
    ASSERT_EQ(video.pictures.size(), static_cast<std::size_t>(c.frames));
    EXPECT_DOUBLE_EQ(video.frame_rate, c.fps);
    EXPECT_NEAR(video.duration_s, static_cast<double>(c.frames) / c.fps, 0.5 / c.fps);
    for (int i : {0, c.frames / 2, c.frames - 1})
      expect_overlay_at(video.pictures[i], i, c.tolerance);
  }
}

TEST(OverlayEncoder, PngFolderHoldsOnePictureAFrame) {
  TempDir dir;
  const fs::path out = dir.path() / "lap frames";
  ASSERT_EQ(video::overlay_format_for(out), OverlayFormat::PngFolder);
  ASSERT_EQ(encode(settings_for(out, OverlayFormat::PngFolder, 30), 5), "");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"lap frames"});
  EXPECT_EQ(entries(out),
            (std::set<std::string>{"frame_000001.png", "frame_000002.png", "frame_000003.png",
                                   "frame_000004.png", "frame_000005.png"}));
  for (int i = 0; i < 5; ++i) {
    const RgbaPicture picture = decode_png(out / video::png_frame_name(i));
    ASSERT_EQ(picture.width, WIDTH);
    ASSERT_EQ(picture.height, HEIGHT);
    expect_overlay_at(picture, i, 0);
  }
}

TEST(OverlayEncoder, FormatFollowsTheName) {
  TempDir dir;
  const struct {
    const char* name;
    std::optional<OverlayFormat> format;
  } cases[] = {
      {"a.mov", OverlayFormat::ProRes},
      {"a.Mov", OverlayFormat::ProRes},
      {"a.webm", OverlayFormat::Vp9},
      {"a.mp4", OverlayFormat::BurnIn},
      {"frames", OverlayFormat::PngFolder},
      {"a.mkv", std::nullopt},
      {"a.png", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(video::overlay_format_for(dir.path() / c.name), c.format);
  }
  fs::create_directory(dir.path() / "made.mov");
  EXPECT_EQ(video::overlay_format_for(dir.path() / "made.mov"), OverlayFormat::PngFolder);
}

// The numbered screen recording under the overlay: each exported frame shows the
// recording's frame at its moment, with the stick drawn on it.
TEST(OverlayEncoder, BurnInShowsTheScreenRecordingUnderTheOverlay) {
  TempDir dir;
  const fs::path screen = dir.path() / "screen.mp4";
  TestVideo made;
  made.frames = 90;
  made.fps = 30;
  ASSERT_EQ(write_test_video(screen, made), "");
  struct Case {
    const char* name;
    int fps;
    int width;
    int height;
    std::int64_t start_ms;
    int first_number;  // the recording's frame under export frame 0
    int per_frame;     // export frames per recording frame
  };
  const Case cases[] = {
      {"same size and rate", 30, WIDTH, HEIGHT, 500, 15, 1},
      {"twice the rate", 60, WIDTH, HEIGHT, 1000, 30, 2},
      {"twice the size", 30, 2 * WIDTH, 2 * HEIGHT, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayVideoSettings settings =
        settings_for(dir.path() / "clip.mp4", OverlayFormat::BurnIn, c.fps);
    settings.width = c.width;
    settings.height = c.height;
    settings.screen_recording = screen;
    settings.screen_start_ms = c.start_ms;
    const int frames = 12;
    ASSERT_EQ(encode(settings, frames), "");
    const DecodedVideo video = decode_video(settings.out, "h264");
    ASSERT_EQ(video.failure, "");
    ASSERT_EQ(video.pictures.size(), static_cast<std::size_t>(frames));
    EXPECT_DOUBLE_EQ(video.frame_rate, c.fps);
    const double scale = static_cast<double>(c.width) / WIDTH;
    for (int i = 0; i < frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const RgbaPicture& picture = video.pictures[i];
      const auto luma = [&](int x, int y) { return picture.at(x, y)[1]; };
      EXPECT_EQ(read_number(luma, scale, scale), c.first_number + i / c.per_frame);
      const auto* stick = picture.at(stick_x(i) + STICK / 2, STICK_Y + STICK / 2);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(stick[ch], STICK_RGB[ch], 24) << "channel " << ch;
      // Beside the panel the recording shows through untouched: its gradient is grey.
      const auto* open = picture.at(c.width - 4, c.height - 4);
      EXPECT_NEAR(open[0], open[2], 12);
    }
  }
}

// The recording's sound comes along, copied from the export's first moment on.
TEST(OverlayEncoder, BurnInCopiesTheSound) {
  if (!have_encoder("aac")) GTEST_SKIP() << "no AAC encoder to make a video with sound";
  TempDir dir;
  TestVideo made;
  made.frames = 90;
  made.sound = true;
  const fs::path screen = dir.path() / "screen.mp4";
  ASSERT_EQ(write_test_video(screen, made), "");
  ASSERT_EQ(decode_video(screen, "h264").sound_streams, 1);
  OverlayVideoSettings settings = settings_for(dir.path() / "clip.mp4", OverlayFormat::BurnIn, 30);
  settings.screen_recording = screen;
  settings.screen_start_ms = 1000;
  ASSERT_EQ(encode(settings, 45), "");
  const DecodedVideo clip = decode_video(settings.out, "h264");
  ASSERT_EQ(clip.failure, "");
  EXPECT_EQ(clip.sound_streams, 1);
  EXPECT_EQ(clip.pictures.size(), 45u);
  // 1.5 s of pictures: the sound from the recording's second 1 to 2.5, within a packet.
  EXPECT_NEAR(clip.sound_s, 1.5, 0.05);
  EXPECT_NEAR(clip.first_sound_s, 0.0, 0.05);
}

TEST(OverlayEncoder, StoppedExportLeavesNothingAndKeepsTheOldFile) {
  TempDir dir;
  const fs::path out = dir.path() / "lap.webm";
  {
    std::ofstream old(out);
    old << "the pilot's older export";
  }
  {
    auto made = OverlayEncoder::create(settings_for(out, OverlayFormat::Vp9, 30));
    ASSERT_TRUE(std::holds_alternative<OverlayEncoder>(made));
    auto& encoder = std::get<OverlayEncoder>(made);
    for (int i = 0; i < 4; ++i) {
      const auto picture = overlay_picture(i);
      encoder.add(picture.data(), WIDTH * 4);
    }
    EXPECT_EQ(entries(dir.path()).size(), 2u);  // the old file and the hidden one
  }
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"lap.webm"});
  {
    // Closed before the export below: Windows replaces no file that is open.
    std::ifstream in(out);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the pilot's older export");
  }

  // A finished export replaces it.
  ASSERT_EQ(encode(settings_for(out, OverlayFormat::Vp9, 30), 3), "");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"lap.webm"});
  EXPECT_EQ(decode_video(out, "libvpx-vp9").pictures.size(), 3u);
}

TEST(OverlayEncoder, RefusesWhatCannotBeWritten) {
  TempDir dir;
  fs::create_directory(dir.path() / "full folder");
  std::ofstream(dir.path() / "full folder" / "keep.txt") << "x";
  const struct {
    const char* name;
    fs::path out;
    OverlayFormat format;
    const char* says;
  } cases[] = {
      {"missing folder", dir.path() / "no such folder" / "lap.mov", OverlayFormat::ProRes,
       "cannot write"},
      {"folder with files", dir.path() / "full folder", OverlayFormat::PngFolder,
       "already holds files"},
      {"burn-in without a recording", dir.path() / "clip.mp4", OverlayFormat::BurnIn,
       "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayVideoSettings settings = settings_for(c.out, c.format, 30);
    settings.screen_recording = dir.path() / "absent.mp4";
    const std::string failure = encode(settings, 2);
    EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"full folder"});
  }
}

TEST(OverlayEncoder, FullDiskIsAFailureThatLeavesNothing) {
  SmallDisk disk(std::size_t{256} * 1024);
  if (!disk.ok()) GTEST_SKIP() << disk.why_not();
  OverlayVideoSettings settings = settings_for(disk.file("lap.mov"), OverlayFormat::ProRes, 30);
  const std::string failure = encode(settings, 120);
  EXPECT_NE(failure.find("cannot write"), std::string::npos) << failure;
  EXPECT_TRUE(entries(fs::path(disk.file("lap.mov")).parent_path()).empty());
}

}  // namespace
}  // namespace skyvane::test
