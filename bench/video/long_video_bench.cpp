// SPDX-License-Identifier: GPL-3.0-or-later
// A pilot's whole session: a ten-minute 1080p60 H.264 recording of the synthetic flight
// (bench/video/long_flight.h). The first frame after opening it against the ffmpeg
// program's first frame of the same file, and the automatic sync with its ten-minute
// telemetry against decoding the sync's analysis window alone, in the same run. Run on
// two cores as a pilot's laptop gives it:
//   taskset -c 0,1 bench_long_video [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <variant>

#include "bench/video/long_flight.h"
#include "video/video_file.h"
#include "video/video_sync.h"

namespace {

using skyvane::bench::long_flight;
using skyvane::video::VideoFile;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

VideoFile open_video() {
  auto opened = VideoFile::open(long_flight().video);
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&opened)) fail(bad->message);
  return std::move(std::get<VideoFile>(opened));
}

// Runs `body` for each iteration; a failure ends the benchmark with its message.
template <typename Body>
void each_iteration(benchmark::State& state, Body body) {
  try {
    while (state.KeepRunning()) body();
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

void BM_FirstFrameAfterOpen(benchmark::State& state) {
  each_iteration(state, [] {
    VideoFile file = open_video();
    auto frame = file.frame_at(0);
    if (auto* bad = std::get_if<skyvane::video::VideoError>(&frame)) fail(bad->message);
    benchmark::DoNotOptimize(std::get<skyvane::video::Frame>(frame).pixels.data());
  });
}
BENCHMARK(BM_FirstFrameAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same first frame from the ffmpeg program, its start and probing included.
void BM_FfmpegProgramFirstFrame(benchmark::State& state) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
    state.SkipWithError("no ffmpeg program on PATH (Debian: apt-get install ffmpeg)");
    return;
  }
  const std::string command = "ffmpeg -v error -i '" + long_flight().video.string() +
                              "' -frames:v 1 -pix_fmt rgba -f rawvideo -y /dev/null";
  each_iteration(state, [&command] {
    if (std::system(command.c_str()) != 0) fail("the ffmpeg program failed");
  });
}
BENCHMARK(BM_FfmpegProgramFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

skyvane::video::VideoSync sync_once() {
  const auto result = skyvane::video::sync_video(long_flight().video, long_flight().csv);
  if (const auto* bad = std::get_if<skyvane::video::SyncError>(&result)) fail(bad->message);
  return std::get<skyvane::video::VideoSync>(result);
}

void BM_SyncVideo10Minutes(benchmark::State& state) {
  skyvane::video::VideoSync sync;
  each_iteration(state, [&sync] { sync = sync_once(); });
  state.counters["error_ms"] =
      static_cast<double>(sync.video_start_unix_ms - long_flight().true_start_unix_ms);
  state.counters["confidence"] = sync.confidence;
  state.counters["window_s"] = (sync.window.end_ms - sync.window.begin_ms) / 1000;
  if (!sync.by_motion()) state.SkipWithError(("no motion sync: " + sync.reason).c_str());
}
BENCHMARK(BM_SyncVideo10Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The reference: opening the video and decoding the grey copies of the window the sync
// chose, as the sync decodes them, with nothing else (no telemetry read, no motion).
void BM_DecodeAnalysisWindowAlone(benchmark::State& state) {
  static const skyvane::video::VideoSpan window = sync_once().window;
  long frames = 0;
  each_iteration(state, [&frames] {
    VideoFile file = open_video();
    frames = 0;
    auto walked = skyvane::video::for_each_grey_frame(
        file, window, [&frames](const skyvane::video::GreyFrame&) { ++frames; });
    if (auto* bad = std::get_if<skyvane::video::VideoError>(&walked)) fail(bad->message);
  });
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_DecodeAnalysisWindowAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    (void)long_flight();  // made before any timing
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench_long_video: %s\n", failure.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
