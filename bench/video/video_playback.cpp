// SPDX-License-Identifier: GPL-3.0-or-later
// Playing a 1080p60 H.264 video at 1x in the review's video pane (bench/video/
// long_flight.h), on the offscreen platform: at each display tick the pane is told the
// moment due, as the window's playback tells it, and the tool counts the frames shown
// against the frames due and the ticks at which the frame shown was late by more than
// one frame period. The reference, in the same run: the video decoded in order with
// nothing else, frames a second. Run on two cores:
//   taskset -c 0,1 skyvane-videoplay [--seconds 20] [--runs 3]

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench/video/long_flight.h"
#include "review/cursor/playback.h"
#include "review/video/frame_picture.h"
#include "review/video/video_pane.h"
#include "video/video_file.h"

namespace {

using skyvane::bench::long_flight;

constexpr std::int64_t FROM_MS = 100'000;  // well inside the video: the play starts with a seek
constexpr double PERIOD_MS = 1000.0 / skyvane::bench::LONG_FLIGHT_FPS;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

struct PlayFigures {
  int ticks = 0;
  int due = 0;    // distinct frames due at the ticks
  int shown = 0;  // distinct frames on screen at the ticks
  // Ticks at which the picture still showed a frame older than the one the tick before
  // asked for: the pane had a whole tick to show it and did not.
  int late = 0;
  // The most frames between the one shown at a tick and the one due at that instant:
  // 1 while the pane keeps up (the frame asked at a tick shows until the next), more
  // where a tick is longer than a frame.
  std::int64_t most_behind = 0;
};

// Matroska keeps times to the millisecond, rounded: frame n is at round(n * period).
std::int64_t frame_time(std::int64_t n) { return std::llround(static_cast<double>(n) * PERIOD_MS); }

// The frame due at `ms`: the last whose time is not after it.
std::int64_t due_frame(std::int64_t ms) {
  auto n = static_cast<std::int64_t>(static_cast<double>(ms) / PERIOD_MS);
  while (frame_time(n + 1) <= ms) ++n;
  while (n > 0 && frame_time(n) > ms) --n;
  return n;
}

// The number of the frame whose time is `pts_ms`.
std::int64_t frame_number(std::int64_t pts_ms) {
  return std::llround(static_cast<double>(pts_ms) / PERIOD_MS);
}

// Plays `seconds` from FROM_MS with a tick every `tick_ms`. The first second is the
// start (the seek to a keyframe and the decoder filling up) and is left out of the count.
PlayFigures play(int tick_ms, double seconds) {
  skyvane::review::VideoPane pane;
  pane.resize(960, 600);
  pane.show();
  if (auto bad = pane.open(long_flight().video)) fail(bad->message);
  pane.set_start(0, QStringLiteral("bench"));
  pane.show_moment(FROM_MS);

  PlayFigures figures;
  std::set<std::int64_t> due_frames;
  std::set<std::int64_t> shown_frames;
  std::int64_t asked = due_frame(FROM_MS);  // the frame the tick before asked for
  QElapsedTimer clock;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(tick_ms);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const auto moment = FROM_MS + static_cast<std::int64_t>(elapsed);
    if (elapsed >= 1000) {
      // What is on screen as this tick comes, before the moment moves on.
      const std::int64_t due = due_frame(moment);
      ++figures.ticks;
      due_frames.insert(due);
      const auto ms = pane.shown_frame_ms();
      const std::int64_t shown = ms ? frame_number(*ms) : -1;
      if (ms) shown_frames.insert(shown);
      if (shown < asked) ++figures.late;
      figures.most_behind = std::max(figures.most_behind, due - shown);
    }
    asked = due_frame(moment);
    pane.show_moment(moment);
    if (elapsed >= (seconds + 1) * 1000) QApplication::quit();
  });
  clock.start();
  ticker.start();
  QApplication::exec();
  figures.due = static_cast<int>(due_frames.size());
  figures.shown = static_cast<int>(shown_frames.size());
  return figures;
}

// Frames a second decoded in order, with the RGBA conversion the pane's frames get.
double decode_rate(double seconds) {
  auto opened = skyvane::video::VideoFile::open(long_flight().video);
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&opened)) fail(bad->message);
  auto& file = std::get<skyvane::video::VideoFile>(opened);
  (void)file.frame_at(FROM_MS);
  const auto frames = static_cast<int>(seconds * skyvane::bench::LONG_FLIGHT_FPS);
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= frames; ++i) {
    auto frame = file.frame_at(FROM_MS + static_cast<std::int64_t>((i + 0.5) * PERIOD_MS));
    if (auto* bad = std::get_if<skyvane::video::VideoError>(&frame)) fail(bad->message);
  }
  return frames / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
}

// The window's own work for each frame shown, on its thread: the copy the pane takes
// of the frame and one paint of the picture at the pane's size, median ms of `count`.
double gui_ms_per_frame(int count) {
  auto opened = skyvane::video::VideoFile::open(long_flight().video);
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&opened)) fail(bad->message);
  auto decoded = std::get<skyvane::video::VideoFile>(opened).frame_at(FROM_MS);
  if (auto* bad = std::get_if<skyvane::video::VideoError>(&decoded)) fail(bad->message);
  const auto& f = std::get<skyvane::video::Frame>(decoded);
  skyvane::review::FramePicture picture;
  picture.resize(960, 540);
  picture.show();
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    QElapsedTimer clock;
    clock.start();
    const QImage image(f.pixels.data(), f.width, f.height, f.stride, QImage::Format_RGBA8888);
    picture.show_image(image.copy());
    picture.repaint();
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  double seconds = 20;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: skyvane-videoplay [--seconds S] [--runs N]\n");
      return 2;
    }
  }
  if (seconds <= 0 || runs <= 0) {
    std::fprintf(stderr, "skyvane-videoplay: --seconds and --runs must be above 0\n");
    return 2;
  }
  try {
    QApplication qt(argc, argv);
    (void)long_flight();

    std::printf(
        "| tick | run | ticks | frames due | frames shown | ticks late | most frames "
        "behind real time |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    const int ticks[] = {16, skyvane::review::Playback::STEP_MS};
    for (const int tick : ticks) {
      for (int run = 1; run <= runs; ++run) {
        const PlayFigures f = play(tick, seconds);
        std::printf("| %d ms | %d | %d | %d | %d | %d | %lld |\n", tick, run, f.ticks, f.due,
                    f.shown, f.late, static_cast<long long>(f.most_behind));
        std::fflush(stdout);
      }
    }
    std::vector<double> rates(static_cast<std::size_t>(runs));
    for (double& rate : rates) rate = decode_rate(seconds);
    const double rate = median(rates);
    std::printf("the window's work per frame shown (copy and paint at 960x540): median %.1f ms\n",
                gui_ms_per_frame(60));
    std::printf(
        "\nreference: decoding in order alone, median %.0f frames/s = %.2f x the %d frames/s "
        "played\n",
        rate, rate / skyvane::bench::LONG_FLIGHT_FPS, skyvane::bench::LONG_FLIGHT_FPS);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "skyvane-videoplay: %s\n", failure.what());
    return 1;
  }
  return 0;
}
