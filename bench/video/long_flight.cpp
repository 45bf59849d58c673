// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/video/long_flight.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"
#include "tests/support/moving_scene.h"
#include "tests/support/test_video.h"

namespace skyvane::bench {
namespace {

namespace fs = std::filesystem;

// Start of the telemetry clock in Unix ms. The video's creation_time in write_video spells out the
// same date by hand, so the two must change together.
constexpr double EPOCH_MS = 1'798'755'300'000;  // 2026-12-31 22:15:00 UTC
constexpr double VIDEO_START_S = 7.3;
// Outlasts the video: its last frame falls near 7.3 + 600 = 607.3 s, inside the 620 s of gyro
// rows.
constexpr double RECORDING_S = 620;
constexpr double ROWS_PER_S = 500;
constexpr int SCALE = 12;  // the scene's 160x90 to 1920x1080

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// Each file is made under another name and renamed, so that a run stopped half way
// leaves no short file to be taken for the whole next time.
fs::path partial(const fs::path& path) {
  // The extension is repeated at the end, so "a.mkv" becomes "a.mkv.partial.mkv". The name stays
  // in the same folder, which keeps the later rename within one file system.
  fs::path name = path;
  name += ".partial";
  name += path.extension();
  return name;
}

void write_csv(const fs::path& path) {
  const auto track = test::flight_track(EPOCH_MS, 0, RECORDING_S, ROWS_PER_S);
  std::ofstream out(partial(path), std::ios::binary);
  out << make_csv_header();
  namespace col = csv_column;
  for (std::size_t i = 0; i < track.size(); ++i) {
    out << test::csv_row({{col::TIMESTAMP, number(track.time_ms[i])},
                          {col::GYRO_ROLL, number(track.roll[i])},
                          {col::GYRO_PITCH, number(track.pitch[i])},
                          {col::GYRO_YAW, number(track.yaw[i])}});
  }
  // A failed open or row write leaves the stream in a failed state, so this one test covers them
  // all before the file gets its final name.
  if (!out.flush()) fail("writing " + path.string() + " failed");
  out.close();
  fs::rename(partial(path), path);
}

void write_video(const fs::path& path) {
  std::fprintf(stderr, "long flight: making %s once (a few minutes)\n", path.string().c_str());
  const test::Texture texture(512, 7);
  const auto frames = test::flight_video(texture, {1.2, 1.0, 1.0, 20}, VIDEO_START_S,
                                         LONG_FLIGHT_SECONDS, LONG_FLIGHT_FPS);
  test::TestVideo wanted;
  wanted.width = 160 * SCALE;
  wanted.height = 90 * SCALE;
  wanted.frames = static_cast<int>(frames.size());
  wanted.fps = LONG_FLIGHT_FPS;
  wanted.gop = 120;  // OBS's keyframe every 2 s
  // 1.2 s after the truth, as a muxer that starts late writes it.
  wanted.creation_time = "2026-12-31T22:15:08.500000Z";
  wanted.options = {{"preset", "ultrafast"}, {"x264-params", "threads=4"}};
  // Holds `frames` by reference, so it may run only while this function does. Each scene pixel
  // fills a 12x12 block: x = 1919 reads column 159. Rows are stepped by `stride`, which may exceed
  // the width.
  wanted.draw = [&frames](int index, std::uint8_t* luma, int stride) {
    const auto& image = frames[static_cast<std::size_t>(index)].image;
    for (int y = 0; y < image.height * SCALE; ++y) {
      std::uint8_t* row = luma + std::ptrdiff_t{y} * stride;
      for (int x = 0; x < image.width * SCALE; ++x) row[x] = image.at(x / SCALE, y / SCALE);
    }
  };
  const std::string failed = test::write_test_video(partial(path), wanted);
  if (!failed.empty()) fail("making " + path.string() + " failed: " + failed);
  fs::rename(partial(path), path);
}

}  // namespace

const LongFlight& long_flight() {
  // Runs once per process; if making a file throws, the next call tries again.
  static const LongFlight made = [] {
    // The true start is 1798755300000 + 7300 = 1798755307300 ms.
    LongFlight f{fs::temp_directory_path() / "skyvane-bench-10min-1080p60.mkv",
                 fs::temp_directory_path() / "skyvane-bench-10min.csv",
                 static_cast<std::int64_t>(EPOCH_MS + VIDEO_START_S * 1000)};
    // Only existence is tested, so after a change to the constants or the drawing the old files
    // must be deleted by hand.
    if (!fs::exists(f.csv)) write_csv(f.csv);
    if (!fs::exists(f.video)) write_video(f.video);
    return f;
  }();
  return made;
}

}  // namespace skyvane::bench
