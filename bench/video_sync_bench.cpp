// SPDX-License-Identifier: GPL-3.0-or-later
// The sync's own arithmetic, the decoding left out: the motion of one pair of 160x90
// grey frames (each frame's look is made once and compared with both neighbours, so a
// frame of a series costs one look and one comparison), the motion series of a 20 s
// window at 60 fps, and the offset fit of that series over +-2 s of a 40 s recording
// at 250 rows a second and of a 10-minute one at 500. The video is the tests' synthetic flight over
// a random texture.

#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/moving_scene.h"
#include "video/sync/frame_motion.h"
#include "video/sync/motion_series.h"
#include "video/sync/offset_fit.h"

namespace skyvane::video {
namespace {

constexpr double EPOCH_MS = 1798772400000.0;
constexpr double START_S = 10.0;

const std::vector<TimedFrame>& window_frames() {
  static const std::vector<TimedFrame> frames = [] {
    const test::Texture texture(512, 3);
    return test::flight_video(texture, {1.2, 1.1, 1.0}, START_S, 20, 60);
  }();
  return frames;
}

void BM_FramePairLookAndCompare(benchmark::State& state) {
  const auto& frames = window_frames();
  MotionMeter meter(160, 90);
  const auto first = meter.look(frames[100].image);
  for (auto _ : state) {
    const auto next = meter.look(frames[101].image);
    benchmark::DoNotOptimize(meter.compare(*first, *next));
  }
}
BENCHMARK(BM_FramePairLookAndCompare)->Unit(benchmark::kMicrosecond);

void BM_FrameMotionAlone(benchmark::State& state) {
  const auto& frames = window_frames();
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame_motion(frames[100].image, frames[101].image));
  }
}
BENCHMARK(BM_FrameMotionAlone)->Unit(benchmark::kMicrosecond);

void BM_MotionSeries20sAt60(benchmark::State& state) {
  const auto& frames = window_frames();
  for (auto _ : state) benchmark::DoNotOptimize(motion_series(frames));
}
BENCHMARK(BM_MotionSeries20sAt60)->Unit(benchmark::kMillisecond);

void BM_FitOffset20sAt60PlusMinus2s(benchmark::State& state) {
  const MotionSeries motion = motion_series(window_frames());
  const GyroTrack gyro = test::flight_track(EPOCH_MS, 0, 40, 250);
  const OffsetSearch search{EPOCH_MS + START_S * 1000 + 1300, 2000};
  for (auto _ : state) benchmark::DoNotOptimize(fit_offset(motion, gyro, search));
}
BENCHMARK(BM_FitOffset20sAt60PlusMinus2s)->Unit(benchmark::kMillisecond);

// The same window against a whole 10-minute recording at 500 rows a second, as the
// program has it: the rows outside the search cost only their share of the running
// integrals.
void BM_FitOffsetInATenMinuteRecording(benchmark::State& state) {
  const MotionSeries motion = motion_series(window_frames());
  const GyroTrack gyro = test::flight_track(EPOCH_MS, 0, 600, 500);
  const OffsetSearch search{EPOCH_MS + START_S * 1000 + 1300, 2000};
  for (auto _ : state) benchmark::DoNotOptimize(fit_offset(motion, gyro, search));
}
BENCHMARK(BM_FitOffsetInATenMinuteRecording)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skyvane::video

BENCHMARK_MAIN();
