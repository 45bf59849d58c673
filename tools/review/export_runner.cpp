// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/export_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/course_gates.h"
#include "analysis/lap_subtitles.h"
#include "analysis/laps.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"
#include "review/overlay_video/overlay_export.h"
#include "review/overlay_video/synced_video.h"
#include "tools/common/progress_line.h"
#include "tools/review/review_runner.h"

namespace skyvane::review {

namespace {

// Runs the two exports of a recording, the overlay video and the lap subtitles, and turns each
// failure into a message on `err` and an exit status. Both start with load(), which chooses the
// gates, reads the CSV, splits it into flights and times the laps, and both return its status
// unchanged when it fails. The video runner then finds the span of rows to draw, fills a job that
// points into the loaded recording and runs it under a progress line. The subtitles runner needs a
// course with a completed lap and replaces one file.
constexpr const char* NAME = "skyvane-review: ";

// The recording with its flights, its course and its laps, or the exit status.
struct Loaded {
  SkyvaneCsv csv;
  std::vector<FlightRows> flights;
  // Empty when nothing gives gates. A gates file that is broken ends load() instead of leaving
  // this empty.
  std::optional<GateSet> gates;
  // Set exactly when `gates` is set. The table can still hold no lap, which run_subtitles() tells
  // apart from having no course.
  std::optional<LapTable> laps;
};

std::variant<Loaded, int> load(const ReviewOptions& options, std::ostream& err) {
  // The gates are settled before the CSV is read, so a bad --gate or gates file ends the run at
  // once with USAGE.
  auto chosen = course_gates(course_sources(options));
  if (const auto* error = std::get_if<GateError>(&chosen)) {
    err << NAME << error->message << '\n';
    return exit_code::USAGE;
  }
  // Dereferenced without a check: fit() in the option parsing refuses both exports when no CSV
  // file is named.
  CsvRead read = read_skyvane_csv(utf8_path(*options.file));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    err << NAME << error->message << '\n';
    return exit_code_of(*error);
  }
  Loaded loaded{std::get<SkyvaneCsv>(std::move(read)), {}, {}, {}};
  // Notes do not stop the export; they are said and the recording is used as read.
  for (const auto& note : loaded.csv.notes) err << NAME << note << '\n';
  loaded.flights = split_flights(loaded.csv);
  loaded.gates = std::get<std::optional<GateSet>>(std::move(chosen));
  // Needs the flights of the line above, so the order of these steps matters.
  if (loaded.gates) loaded.laps = find_laps(loaded.csv, loaded.flights, *loaded.gates);
  return loaded;
}

std::optional<std::filesystem::path> given_video(const ReviewOptions& options) {
  if (!options.video) return std::nullopt;
  return utf8_path(*options.video);
}

std::string clock_text(double seconds) {
  // Rounded to whole seconds before it is split, so 59.6 becomes 60 and prints 1:00, not 0:60. A
  // negative time prints 0:00, and 3725 prints 1:02:05.
  const long long s = std::llround(std::max(0.0, seconds));
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

int run_render_overlay(const ReviewOptions& options, std::ostream& err, bool err_is_terminal) {
  const std::filesystem::path out = utf8_path(*options.out);
  // Judged from the name alone and before anything is loaded, so a wrong ending costs no reading.
  const auto format = video::overlay_format_for(out);
  if (!format) {
    err << NAME << "--out: \"" << *options.out
        << "\" does not end in .mov, .webm or .mp4, and a folder of PNG pictures takes a "
           "name without an ending\n";
    return exit_code::USAGE;
  }
  auto loaded_or = load(options, err);
  if (const int* code = std::get_if<int>(&loaded_or)) return *code;
  // Refers into `loaded_or`, which must stay alive to the end of the function because the job
  // borrows from it.
  const Loaded& loaded = std::get<Loaded>(loaded_or);
  // Only a lap range needs the course; a flight or a time range renders without gates.
  if (options.render_overlay->kind == OverlayRange::Kind::Lap && !loaded.gates) {
    err << NAME << "--render-overlay "
        << lap_id_text({options.render_overlay->flight, options.render_overlay->lap})
        << " needs the course: --gate, --gates, or FILE.gates.json beside the recording\n";
    return exit_code::USAGE;
  }
  // The laps are passed as a null pointer when there is no course. A lap range cannot get here
  // that way, since the check above has returned.
  auto span = find_overlay_span(*options.render_overlay, loaded.csv, loaded.flights,
                                loaded.laps ? &*loaded.laps : nullptr);
  if (const auto* nothing = std::get_if<std::string>(&span)) {
    err << NAME << "nothing to render: " << *nothing << '\n';
    return exit_code::NOTHING_TO_RENDER;
  }

  OverlayExportJob job;
  // Borrowed, not copied: the recording must outlive run_overlay_export().
  job.csv = &loaded.csv;
  job.flights = loaded.flights;
  job.span = std::get<OverlaySpan>(span);
  job.gates = loaded.gates;
  job.look = options.look.value_or("");
  job.video.out = out;
  job.video.format = *format;
  job.video.width = options.width;
  job.video.height = options.height;
  job.video.fps = options.fps;
  // Only the burnt-in kind looks for a screen recording; for the other kinds --video is not read.
  if (*format == video::OverlayFormat::BurnIn) {
    auto synced = synced_video(utf8_path(*options.file), given_video(options));
    if (const auto* bad = std::get_if<std::string>(&synced)) {
      err << NAME << *bad << '\n';
      return exit_code::UNREADABLE;
    }
    // A text above means the search failed; an empty optional here means there was no video to
    // find, which is a matter of the command line.
    const auto& video = std::get<std::optional<SyncedVideo>>(synced);
    if (!video) {
      err << NAME
          << "a .mp4 is the overlay burnt onto the screen recording: name it with "
             "--video, or add it to the recording in the window first\n";
      return exit_code::USAGE;
    }
    job.video.screen_recording = video->path;
    job.video_start_unix_ms = video->video_start_unix_ms;
  }

  const std::size_t total = overlay_frame_count(job.span, options.fps);
  // The length is that of the video: 900 frames at 30 frames/s are announced as 0:30.
  err << NAME << "rendering " << total << " frames (" << clock_text(double(total) / options.fps)
      << " at " << options.fps << " frames/s) as " << video::overlay_format_name(*format) << '\n';
  ProgressLine line(err, err_is_terminal, stderr_line_rewrite(err_is_terminal));
  const auto began = std::chrono::steady_clock::now();
  const auto written = run_overlay_export(job, [&](std::size_t done, std::size_t all) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // `done > 0` keeps the estimate below from dividing by zero before the first frame is
    // finished.
    if (line.due(elapsed) && done > 0) {
      // Assumes the remaining frames take as long as the average so far: 200 of 1000 frames in 10
      // s leave 10 / 200 * 800 = 40 s.
      const double left = elapsed / double(done) * double(all - done);
      line.show("frame " + std::to_string(done) + " of " + std::to_string(all) + " (" +
                std::to_string(done * 100 / all) + " %), about " + clock_text(left) + " left");
    }
    return true;
  });
  if (const auto* bad = std::get_if<video::VideoError>(&written)) {
    // The progress line is ended before the message, so the two do not share a line.
    line.finish("");
    err << NAME << bad->message << '\n';
    return bad->kind == video::VideoError::Kind::Unwritable ? exit_code::UNWRITABLE
                                                            : exit_code::UNREADABLE;
  }
  // Written here because the callback shows a frame only when the line is due, so the last one may
  // not have been shown.
  line.finish("frame " + std::to_string(total) + " of " + std::to_string(total) + " (100 %)");
  err << NAME << "wrote \"" << *options.out << "\"\n";
  return exit_code::DONE;
}

int run_subtitles(const ReviewOptions& options, std::ostream& err) {
  auto loaded_or = load(options, err);
  if (const int* code = std::get_if<int>(&loaded_or)) return *code;
  const Loaded& loaded = std::get<Loaded>(loaded_or);
  if (!loaded.laps) {
    err << NAME
        << "--subtitles needs the course: --gate, --gates, or FILE.gates.json beside "
           "the recording\n";
    return exit_code::USAGE;
  }
  auto synced = synced_video(utf8_path(*options.file), given_video(options));
  if (const auto* bad = std::get_if<std::string>(&synced)) {
    err << NAME << *bad << '\n';
    return exit_code::UNREADABLE;
  }
  const auto& video = std::get<std::optional<SyncedVideo>>(synced);
  // Checked before the write, so a file that already exists under that name is left alone.
  if (loaded.laps->laps.empty()) {
    err << NAME << "no lap was completed on the course: nothing to write\n";
    return exit_code::NOTHING_TO_RENDER;
  }
  // Without a video the start is empty, and the times count from the recording's first row.
  const std::string srt = lap_subtitles(
      loaded.csv, *loaded.laps, video ? std::optional(video->video_start_unix_ms) : std::nullopt);
  // A value is the reason for the failure; an empty result means the file was written.
  if (auto failure = replace_file(*options.subtitles, srt)) {
    err << NAME << "cannot write \"" << *options.subtitles << "\": " << *failure << '\n';
    return exit_code::UNWRITABLE;
  }
  err << NAME << "wrote \"" << *options.subtitles << "\" on the clock of "
      << (video ? "\"" + utf8_name(video->path.filename()) + "\"" : "the recording") << '\n';
  return exit_code::DONE;
}

}  // namespace skyvane::review
