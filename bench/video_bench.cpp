// SPDX-License-Identifier: GPL-3.0-or-later
// The video floor's costs on a 1080p60 H.264 screen recording with a keyframe every
// 120 frames (OBS's default of 2 s), made here once: the exact frame at a random time
// against the ffmpeg program's own `-ss T -i V -frames:v 1` on the same file and times,
// the first frame after opening, playing on in order, and the small grey copy.
//   bench_video [--benchmark_filter=...]   (the ffmpeg program from PATH, if there)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/test_video.h"
#include "video/video_file.h"

namespace {

namespace fs = std::filesystem;
using skyvane::video::Frame;
using skyvane::video::GreyFrame;
using skyvane::video::VideoFile;

constexpr int FRAMES = 600;  // 10 s
constexpr int FPS = 60;

const fs::path& recording() {
  static const fs::path path = [] {
    const fs::path file = fs::temp_directory_path() / "skyvane-bench-1080p60.mkv";
    if (!fs::exists(file)) {
      skyvane::test::TestVideo made;
      made.width = 1920;
      made.height = 1080;
      made.frames = FRAMES;
      made.fps = FPS;
      made.gop = 120;
      made.options = {{"preset", "veryfast"}};
      const std::string failed = skyvane::test::write_test_video(file, made);
      if (!failed.empty()) {
        std::fprintf(stderr, "bench_video: making %s failed: %s\n", file.string().c_str(),
                     failed.c_str());
        std::exit(1);
      }
    }
    return file;
  }();
  return path;
}

VideoFile open_recording() {
  auto opened = VideoFile::open(recording());
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&opened)) {
    std::fprintf(stderr, "bench_video: %s\n", bad->message.c_str());
    std::exit(1);
  }
  return std::move(std::get<VideoFile>(opened));
}

// The same random times for every benchmark, none in the last second (the reference
// program would find no frame to write past the end).
std::vector<std::int64_t> random_times() {
  std::mt19937 random(2027);
  std::uniform_int_distribution<std::int64_t> ms(0, FRAMES * 1000 / FPS - 1000);
  std::vector<std::int64_t> times(64);
  for (auto& t : times) t = ms(random);
  return times;
}

void BM_ExactFrameAtRandomTime(benchmark::State& state) {
  VideoFile file = open_recording();
  const auto times = random_times();
  std::size_t i = 0;
  for (auto _ : state) {
    auto frame = file.frame_at(times[i++ % times.size()]);
    benchmark::DoNotOptimize(std::get<Frame>(frame).pixels.data());
  }
  state.counters["frames_decoded_per_request"] = benchmark::Counter(
      static_cast<double>(file.decoded_frames()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExactFrameAtRandomTime)->Unit(benchmark::kMillisecond);

// What a viewer without Skyvane would run: the ffmpeg program's accurate input seek,
// one frame decoded to RGBA and thrown away. Its start (about 20 ms) is in the figure,
// as it is in every use of it.
void BM_FfmpegProgramReference(benchmark::State& state) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
    state.SkipWithError("no ffmpeg program on PATH (Debian: apt-get install ffmpeg)");
    return;
  }
  const auto times = random_times();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::int64_t ms = times[i++ % times.size()];
    const std::string command = "ffmpeg -v error -ss " + std::to_string(ms / 1000) + "." +
                                std::to_string(1000 + ms % 1000).substr(1) + " -i '" +
                                recording().string() +
                                "' -frames:v 1 -pix_fmt rgba -f rawvideo -y /dev/null";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the ffmpeg program failed");
      return;
    }
  }
}
BENCHMARK(BM_FfmpegProgramReference)->Unit(benchmark::kMillisecond);

void BM_FirstFrameAfterOpen(benchmark::State& state) {
  for (auto _ : state) {
    VideoFile file = open_recording();
    auto frame = file.frame_at(0);
    benchmark::DoNotOptimize(std::get<Frame>(frame).pixels.data());
  }
}
BENCHMARK(BM_FirstFrameAfterOpen)->Unit(benchmark::kMillisecond);

void BM_PlayingInOrder(benchmark::State& state) {
  VideoFile file = open_recording();
  int i = 0;
  for (auto _ : state) {
    auto frame = file.frame_at(static_cast<std::int64_t>((i++ % FRAMES + 0.5) * 1000 / FPS));
    benchmark::DoNotOptimize(std::get<Frame>(frame).pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayingInOrder)->Unit(benchmark::kMillisecond);

void BM_GreyCopy160x90(benchmark::State& state) {
  VideoFile file = open_recording();
  (void)file.frame_at(5000);
  for (auto _ : state) {
    auto grey = file.grey_at(5000, 160, 90);
    benchmark::DoNotOptimize(std::get<GreyFrame>(grey).pixels.data());
  }
}
BENCHMARK(BM_GreyCopy160x90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
