// SPDX-License-Identifier: GPL-3.0-or-later
// skyvane-review --sync-video as a user runs it: a screen recording encoded here of a
// simulated flight, the recording of that flight's gyro beside it, and the program told
// to place the one on the other's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"
#include "tests/support/json_tree.h"
#include "tests/support/moving_scene.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_video.h"

namespace skyvane {
namespace {

using test::run_program;
using test::TempDir;

const std::string PROGRAM = SKYVANE_REVIEW_PROGRAM;

// The flight's time 0 on the recorder's clock: 2026-12-31 22:15:00 UTC.
constexpr double EPOCH_MS = 1'798'755'300'000;
constexpr double VIDEO_START_S = 7.3;  // the flight's time at the video's first frame
constexpr int FPS = 30;
constexpr int FRAMES = 20 * FPS;
// The creation time the muxer wrote, 1.2 s after the true first frame.
constexpr const char* LATE_CREATION = "2026-12-31T22:15:08.500000Z";

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// The recording of the flight's first 40 s: its Timestamp and its gyro, 250 rows a second.
std::string gyro_recording() {
  const video::GyroTrack track = test::flight_track(EPOCH_MS, 0, 40, 250);
  std::string text = make_csv_header();
  for (std::size_t i = 0; i < track.size(); ++i) {
    text += test::csv_row({{csv_column::TIMESTAMP, number(track.time_ms[i])},
                           {csv_column::GYRO_ROLL, number(track.roll[i])},
                           {csv_column::GYRO_PITCH, number(track.pitch[i])},
                           {csv_column::GYRO_YAW, number(track.yaw[i])}});
  }
  return text;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The 160x90 video a camera fixed to the craft records, H.264 in Matroska.
std::string write_flight_video(const std::filesystem::path& path, const std::string& creation) {
  const test::Texture texture(512, 7);
  const auto frames =
      test::flight_video(texture, {1.2, 1.0, 1.0, 20}, VIDEO_START_S, FRAMES / double(FPS), FPS);
  test::TestVideo made;
  made.frames = static_cast<int>(frames.size());
  made.fps = FPS;
  made.gop = 60;
  made.width = 160;
  made.height = 90;
  made.creation_time = creation;
  made.draw = [&frames](int index, std::uint8_t* luma, int stride) {
    const video::GreyImage& image = frames[static_cast<std::size_t>(index)].image;
    for (int y = 0; y < image.height; ++y) {
      std::copy_n(image.bytes.begin() + std::ptrdiff_t{y} * image.width, image.width,
                  luma + std::ptrdiff_t{y} * stride);
    }
  };
  return test::write_test_video(path, made);
}

// A still grey picture, 3 s of it.
std::string write_still_video(const std::filesystem::path& path, const std::string& creation) {
  test::TestVideo made;
  made.frames = 3 * FPS;
  made.fps = FPS;
  made.width = 160;
  made.height = 90;
  made.creation_time = creation;
  made.draw = [](int, std::uint8_t* luma, int stride) {
    for (int y = 0; y < 90; ++y) std::fill_n(luma + std::ptrdiff_t{y} * stride, 160, 120);
  };
  return test::write_test_video(path, made);
}

class SyncVideoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::have_encoder("libx264")) GTEST_SKIP() << "no libx264 in this FFmpeg";
    write_text(csv(), gyro_recording());
  }
  std::string csv() const { return utf8_name(dir_.path() / "flight.csv"); }
  std::filesystem::path at(const char* name) const { return dir_.path() / name; }

  TempDir dir_;
};

TEST_F(SyncVideoProgram, FindsTheFirstFrameToTheFrameFromALateCreationTime) {
  const auto video = at("flight.mkv");
  ASSERT_EQ(write_flight_video(video, LATE_CREATION), "");
  const double truth = EPOCH_MS + VIDEO_START_S * 1000;

  const auto json = run_program(PROGRAM, {"--sync-video", utf8_name(video), csv(), "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto tree = test::JsonReader::parse(json.out);
  ASSERT_TRUE(tree) << json.out;
  const auto& start = (*tree)["video_start_unix_ms"];
  ASSERT_EQ(start.type, test::JsonValue::Type::Number) << json.out;
  EXPECT_EQ(start.number, std::floor(start.number)) << "whole milliseconds";
  EXPECT_NEAR(start.number, truth, 1000.0 / FPS) << json.out;
  EXPECT_EQ((*tree)["method"].string, "motion from creation time");
  const double confidence = (*tree)["confidence"].number;
  EXPECT_GT(confidence, 0.3) << "a clear match at least";
  EXPECT_LE(confidence, 1.0);
  EXPECT_EQ((*tree)["clock_guess"]["start_unix_ms"].number, truth + 1200);
  EXPECT_TRUE((*tree)["reason"].is_null());

  // The same in words: the offset as the JSON has it, the method and how sure.
  const auto words = run_program(PROGRAM, {"--sync-video", utf8_name(video), csv()});
  ASSERT_EQ(words.status, 0) << words.err;
  const std::string offset = std::to_string(static_cast<long long>(start.number));
  EXPECT_NE(words.out.find("video starts at " + offset + " ms (2026-12-31 22:15:07."),
            std::string::npos)
      << words.out;
  EXPECT_NE(words.out.find("method: motion from creation time"), std::string::npos) << words.out;
  EXPECT_NE(words.out.find("confidence: "), std::string::npos) << words.out;
}

TEST_F(SyncVideoProgram, AStillPictureKeepsItsClockOrCannotBeSynced) {
  // With a creation time the clock's guess stands, said to be no more than that; with
  // none, the file's own time lies nowhere near the recording.
  const auto timed = at("still-timed.mkv");
  const auto untimed = at("still.mkv");
  ASSERT_EQ(write_still_video(timed, "2026-12-31T22:15:05.000000Z"), "");
  ASSERT_EQ(write_still_video(untimed, ""), "");
  // Written, as the file says, long before the flight: 2001-09-09.
  std::filesystem::last_write_time(
      untimed, std::chrono::file_clock::from_sys(
                   std::chrono::sys_seconds{std::chrono::seconds{1'000'000'000}}));

  const auto kept = run_program(PROGRAM, {"--sync-video", utf8_name(timed), csv(), "--json"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  const auto tree = test::JsonReader::parse(kept.out);
  ASSERT_TRUE(tree) << kept.out;
  EXPECT_EQ((*tree)["video_start_unix_ms"].number, EPOCH_MS + 5000);
  EXPECT_EQ((*tree)["method"].string, "creation time");
  EXPECT_EQ((*tree)["confidence"].number, 0.0);
  EXPECT_EQ((*tree)["reason"].type, test::JsonValue::Type::String);
  EXPECT_FALSE((*tree)["reason"].string.empty());

  const auto lost = run_program(PROGRAM, {"--sync-video", utf8_name(untimed), csv()});
  EXPECT_EQ(lost.status, 4) << lost.out;
  EXPECT_EQ(lost.out, "");
  EXPECT_NE(lost.err.find("outside the recording's time"), std::string::npos) << lost.err;
}

TEST_F(SyncVideoProgram, SaysWhyItCannotSyncAndExitsWithTheMatchingStatus) {
  write_text(at("notes.mkv"), "these are a pilot's notes, not a video\n");
  const auto video = at("still.mkv");
  ASSERT_EQ(write_still_video(video, "2026-12-31T22:15:05.000000Z"), "");
  write_text(at("not.csv"), "a,b,c\n1,2,3\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  };
  const std::string missing = utf8_name(at("missing.mkv"));
  const std::vector<Case> cases = {
      {{"--sync-video", utf8_name(at("notes.mkv")), csv()}, 4, "notes.mkv"},
      {{"--sync-video", missing, csv()}, 3, "missing.mkv"},
      {{"--sync-video", utf8_name(video), utf8_name(at("gone.csv"))}, 3, "gone.csv"},
      {{"--sync-video", utf8_name(video), utf8_name(at("not.csv"))}, 4, "not.csv"},
      {{"--sync-video", utf8_name(video)}, 2, "needs a CSV file"},
      {{"--sync-video"}, 2, "--sync-video"},
      {{"--sync-video", "", csv()}, 2, "--sync-video"},
      {{"--sync-video", utf8_name(video), csv(), "--laps"}, 2, "--sync-video takes only"},
      {{"--sync-video", utf8_name(video), csv(), "--gate", "0,0,1,1"}, 2, "--sync-video"},
      {{"--sync-video", utf8_name(video), csv(), "--library", "."}, 2, "--sync-video"},
      {{"--sync-video", utf8_name(video), csv(), "extra.csv"}, 2, "extra.csv"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const auto run = run_program(PROGRAM, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace skyvane
