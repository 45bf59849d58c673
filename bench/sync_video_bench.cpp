// SPDX-License-Identifier: GPL-3.0-or-later
// The whole sync of a screen recording with its telemetry, as skyvane-review
// --sync-video runs it: opening, the clock guess, decoding the analysis window's grey
// copies and the offset fit. On a 20 s 1080p60 H.264 recording of the tests' synthetic
// flight (the 160x90 scene drawn 12 times as large, a keyframe every 120 frames, as OBS
// writes), made here once in the temporary folder with its 40 s gyro recording.
//   bench_sync_video [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "analysis/skyvane_csv.h"
#include "recording/csv_format.h"
#include "tests/support/csv_rows.h"
#include "tests/support/moving_scene.h"
#include "tests/support/test_video.h"
#include "video/video_sync.h"

namespace {

namespace fs = std::filesystem;

constexpr double EPOCH_MS = 1'798'755'300'000;  // 2026-12-31 22:15:00 UTC
constexpr double VIDEO_START_S = 7.3;
constexpr int FPS = 60;
constexpr int SECONDS = 20;
constexpr int SCALE = 12;  // 160x90 to 1920x1080

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "bench_sync_video: %s\n", what.c_str());
  std::exit(1);
}

struct Files {
  fs::path video;
  fs::path csv;
};

const Files& files() {
  static const Files made = [] {
    Files f{fs::temp_directory_path() / "skyvane-bench-sync-1080p60.mkv",
            fs::temp_directory_path() / "skyvane-bench-sync.csv"};
    const auto track = skyvane::test::flight_track(EPOCH_MS, 0, 40, 250);
    std::string text = skyvane::make_csv_header();
    namespace col = skyvane::csv_column;
    for (std::size_t i = 0; i < track.size(); ++i) {
      text += skyvane::test::csv_row({{col::TIMESTAMP, number(track.time_ms[i])},
                                      {col::GYRO_ROLL, number(track.roll[i])},
                                      {col::GYRO_PITCH, number(track.pitch[i])},
                                      {col::GYRO_YAW, number(track.yaw[i])}});
    }
    std::ofstream(f.csv, std::ios::binary) << text;
    if (!fs::exists(f.video)) {
      const skyvane::test::Texture texture(512, 7);
      const auto frames =
          skyvane::test::flight_video(texture, {1.2, 1.0, 1.0, 20}, VIDEO_START_S, SECONDS, FPS);
      skyvane::test::TestVideo wanted;
      wanted.width = 160 * SCALE;
      wanted.height = 90 * SCALE;
      wanted.frames = static_cast<int>(frames.size());
      wanted.fps = FPS;
      wanted.gop = 120;
      wanted.creation_time = "2026-12-31T22:15:08.500000Z";
      wanted.options = {{"preset", "veryfast"}};
      wanted.draw = [&frames](int index, std::uint8_t* luma, int stride) {
        const auto& image = frames[static_cast<std::size_t>(index)].image;
        for (int y = 0; y < image.height * SCALE; ++y) {
          std::uint8_t* row = luma + std::ptrdiff_t{y} * stride;
          for (int x = 0; x < image.width * SCALE; ++x) row[x] = image.at(x / SCALE, y / SCALE);
        }
      };
      const std::string failed = skyvane::test::write_test_video(f.video, wanted);
      if (!failed.empty()) fail("making " + f.video.string() + " failed: " + failed);
    }
    return f;
  }();
  return made;
}

void BM_SyncVideo1080p60(benchmark::State& state) {
  const Files& f = files();
  double error_ms = 0;
  for (auto _ : state) {
    const auto result = skyvane::video::sync_video(f.video, f.csv);
    if (const auto* bad = std::get_if<skyvane::video::SyncError>(&result)) fail(bad->message);
    const auto& sync = std::get<skyvane::video::VideoSync>(result);
    error_ms = static_cast<double>(sync.video_start_unix_ms) - (EPOCH_MS + VIDEO_START_S * 1000);
    state.counters["confidence"] = sync.confidence;
  }
  state.counters["error_ms"] = error_ms;
}
BENCHMARK(BM_SyncVideo1080p60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
