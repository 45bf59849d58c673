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
#include <string>
#include <variant>
#include <vector>

#include "bench/video/long_flight.h"
#include "review/cursor/playback.h"
#include "review/video/video_pane.h"
#include "video/video_file.h"

namespace {

using skyvane::bench::long_flight;

constexpr std::int64_t FROM_MS = 100'000;  // well inside the video: the play starts with a seek
constexpr double PERIOD_MS = 1000.0 / skyvane::bench::LONG_FLIGHT_FPS;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "skyvane-videoplay: %s\n", what.c_str());
  std::exit(1);
}

struct PlayFigures {
  int ticks = 0;
  int due = 0;    // distinct frames due at the ticks
  int shown = 0;  // distinct frames on screen at the ticks
  int late = 0;   // ticks whose frame shown was more than one period older than the one due
  double worst_late_frames = 0;
};

std::int64_t frame_index(std::int64_t ms) {
  return static_cast<std::int64_t>(std::floor(static_cast<double>(ms) / PERIOD_MS + 1e-9));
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
  std::set<std::int64_t> due;
  std::set<std::int64_t> shown;
  QElapsedTimer clock;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(tick_ms);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const auto moment = FROM_MS + static_cast<std::int64_t>(elapsed);
    if (elapsed >= 1000) {
      // What is on screen as this tick is painted, before the moment moves on.
      const std::int64_t due_frame = frame_index(moment);
      ++figures.ticks;
      due.insert(due_frame);
      if (const auto ms = pane.shown_frame_ms()) {
        const std::int64_t shown_frame = frame_index(*ms);
        shown.insert(shown_frame);
        const auto behind = static_cast<double>(due_frame - shown_frame);
        if (behind > 1) ++figures.late;
        figures.worst_late_frames = std::max(figures.worst_late_frames, behind);
      } else {
        ++figures.late;
      }
    }
    pane.show_moment(moment);
    if (elapsed >= (seconds + 1) * 1000) QApplication::quit();
  });
  clock.start();
  ticker.start();
  QApplication::exec();
  figures.due = static_cast<int>(due.size());
  figures.shown = static_cast<int>(shown.size());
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

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
  if (seconds <= 0 || runs <= 0) fail("--seconds and --runs must be above 0");
  QApplication qt(argc, argv);
  (void)long_flight();

  std::printf("| tick | run | ticks | frames due | frames shown | ticks late > 1 frame | most frames behind |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  const int ticks[] = {16, skyvane::review::Playback::STEP_MS};
  for (const int tick : ticks) {
    for (int run = 1; run <= runs; ++run) {
      const PlayFigures f = play(tick, seconds);
      std::printf("| %d ms | %d | %d | %d | %d | %d | %.0f |\n", tick, run, f.ticks, f.due, f.shown,
                  f.late, f.worst_late_frames);
      std::fflush(stdout);
    }
  }
  std::vector<double> rates;
  for (int run = 0; run < runs; ++run) rates.push_back(decode_rate(seconds));
  const double rate = median(rates);
  std::printf("\nreference: decoding in order alone, median %.0f frames/s = %.2f x the %d frames/s "
              "played\n",
              rate, rate / skyvane::bench::LONG_FLIGHT_FPS, skyvane::bench::LONG_FLIGHT_FPS);
  return 0;
}
