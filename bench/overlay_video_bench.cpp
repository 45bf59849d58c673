// SPDX-License-Identifier: GPL-3.0-or-later
// Overlay videos end to end: a simulated flight's overlay rendered and encoded by the
// export, against Debian's ffmpeg program encoding the very same frames from PNG files
// with the same codec settings (for the burn-in: laying them over the same screen
// recording), each timed in the same run; and the export's memory along a long one.
//   bench_overlay_video [SECONDS]   (run it under `taskset -c 0,1` for two cores)
// Prints, per case, the medians of three runs, their ratio, and how many times real time
// the export runs; then the resident memory at points of a long export.

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/skyvane_csv.h"
#include "review/overlay_video/overlay_export.h"
#include "tests/support/stick_flight.h"
#include "tests/support/test_video.h"

namespace {

namespace fs = std::filesystem;
using skyvane::review::OverlayExportJob;
using skyvane::video::OverlayFormat;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void export_or_die(const OverlayExportJob& job,
                   const skyvane::review::ExportProgress& progress = {}) {
  const auto done = skyvane::review::run_overlay_export(job, progress);
  if (const auto* bad = std::get_if<skyvane::video::VideoError>(&done)) {
    throw std::runtime_error(bad->message);
  }
}

double timed_export(const OverlayExportJob& job) {
  const auto t0 = std::chrono::steady_clock::now();
  export_or_die(job);
  return seconds_since(t0);
}

double timed_command(const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
  return seconds_since(t0);
}

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Case {
  const char* name;
  OverlayFormat format;
  int width, height, fps;
  std::string ffmpeg_codec;  // the reference's output options
};

int run(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, into a log too
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (!(seconds >= 1 && seconds <= 600)) {
    std::fprintf(stderr, "usage: bench_overlay_video [SECONDS from 1 to 600]\n");
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / "skyvane-bench-overlay-video";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int laps = int(seconds / 4) + 2;
  const std::string text = skyvane::test::stick_flight_csv(laps, 4.0);
  auto read = skyvane::parse_skyvane_csv(text, "flight.csv");
  const auto& csv = std::get<skyvane::SkyvaneCsv>(read);

  // The screen recording under the burn-in: 1080p60 H.264, a keyframe every 2 s.
  const fs::path screen = dir / "screen.mkv";
  {
    skyvane::test::TestVideo made;
    made.width = 1920;
    made.height = 1080;
    made.fps = 60;
    made.frames = int(seconds * 60) + 60;
    made.gop = 120;
    made.options = {{"preset", "veryfast"}};
    if (const std::string failed = skyvane::test::write_test_video(screen, made); !failed.empty()) {
      std::fprintf(stderr, "bench_overlay_video: %s\n", failed.c_str());
      return 1;
    }
  }

  OverlayExportJob base;
  base.csv = &csv;
  base.flights = skyvane::split_flights(csv);
  base.gates = skyvane::test::square_course(0);
  base.span = {1, 1.0, 1.0 + seconds};
  base.video_start_unix_ms = skyvane::test::DAY_1_NOON_MS + 1000;  // its frame 0 at SimTime 1

  const Case cases[] = {
      {"VP9 with alpha 1080p30", OverlayFormat::Vp9, 1920, 1080, 30,
       "-c:v libvpx-vp9 -pix_fmt yuva420p -crf 30 -b:v 0 -cpu-used 5 -deadline good -row-mt 1 "
       "-threads 2 -metadata:s:v alpha_mode=1"},
      {"H.264 burn-in 1080p60", OverlayFormat::BurnIn, 1920, 1080, 60,
       "-c:v libx264 -pix_fmt yuv420p -preset veryfast -crf 20 -threads 2 -movflags +faststart"},
  };
  std::printf("%.0f s of video per run; medians of 3 runs\n", seconds);
  for (const Case& c : cases) {
    OverlayExportJob job = base;
    job.video.format = c.format;
    job.video.width = c.width;
    job.video.height = c.height;
    job.video.fps = c.fps;
    job.video.screen_recording = screen;
    const bool burn = c.format == OverlayFormat::BurnIn;
    job.video.out = dir / (burn ? "ours.mp4" : "ours.webm");

    // The same frames as PNG files for the reference (not timed).
    OverlayExportJob frames = job;
    frames.video.format = OverlayFormat::PngFolder;
    frames.video.out = dir / "frames";
    fs::remove_all(frames.video.out);
    export_or_die(frames);
    const std::string pngs = "-framerate " + std::to_string(c.fps) + " -i \"" +
                             (dir / "frames" / "frame_%06d.png").string() + "\"";
    const std::string reference = "ffmpeg -nostdin -loglevel error -y " +
                                  (burn ? "-i \"" + screen.string() + "\" " + pngs +
                                              " -filter_complex \"[0:v][1:v]overlay=shortest=1\" "
                                        : pngs + " ") +
                                  c.ffmpeg_codec + " \"" +
                                  (dir / (burn ? "ref.mp4" : "ref.webm")).string() + "\"";

    std::vector<double> ours, theirs;
    for (int run = 0; run < 3; ++run) {
      ours.push_back(timed_export(job));
      theirs.push_back(timed_command(reference));
    }
    const double o = median(ours), t = median(theirs);
    std::printf("%-24s export %.2f s, ffmpeg from PNGs %.2f s: ratio %.2f; %.2fx real time\n",
                c.name, o, t, o / t, seconds / o);
  }

  // Memory along a long burn-in: resident set at a tenth, half and the end.
  OverlayExportJob job = base;
  job.video.format = OverlayFormat::BurnIn;
  job.video.fps = 60;
  job.video.screen_recording = screen;
  job.video.out = dir / "long.mp4";
  std::vector<std::pair<std::size_t, long>> samples;
  export_or_die(job, [&](std::size_t done, std::size_t total) {
    if (done == total / 10 || done == total / 2 || done == total) {
      samples.emplace_back(done, resident_kb());
    }
    return true;
  });
  for (const auto& [frame, kb] : samples) {
    std::printf("memory at frame %zu: %.1f MB resident\n", frame, kb / 1024.0);
  }
  fs::remove_all(dir);
  return 0;
}

}  // namespace

// A failed export or ffmpeg run ends the run with its reason.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_overlay_video: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "bench_overlay_video: failed\n");
  }
  return 1;
}
