// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_sync.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <system_error>

#include "analysis/skyvane_csv.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "video/sync/analysis_window.h"
#include "video/sync/gyro_track.h"
#include "video/sync/motion_series.h"
#include "video/sync/offset_fit.h"
#include "video/video_file.h"

namespace skyvane::video {
namespace {

// The search reaches at least this far either side of the guess: a container's creation
// time is when the muxer started, which with a slow encoder start or a scene switch can
// be a second or more before the first frame, more than the clock's own precision says.
constexpr std::int64_t LEAST_SEARCH_MS = 2500;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so January and February belong to the year before and a leap
  // day falls at the year's end. 2024-03-01 gives era 5, yoe 24, doy 0 and doe 8766, hence 730485
  // + 8766 - 719468 = 19783.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted by 399 to round down; that keeps
  // yoe within 0..399 and its unsigned cast valid.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 31 for April,
  // 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The local zone's offset from UTC at the moment `unix_ms`, summer time included.
std::int64_t utc_offset_at(std::int64_t unix_ms) {
  const auto t = static_cast<std::time_t>(unix_ms / 1000);
  const std::tm tm = local_calendar(t);
  // The local calendar fields are counted as though they were UTC, so subtracting the real UTC
  // seconds leaves the zone's offset: 7200000 ms where clocks run two hours ahead.
  const std::int64_t local_s =
      days_from_civil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                      static_cast<unsigned>(tm.tm_mday)) *
          86400 +
      std::int64_t{tm.tm_hour} * 3600 + std::int64_t{tm.tm_min} * 60 + tm.tm_sec;
  // Subtracts the whole seconds in `t`, not `unix_ms`, so a fraction of a second never leaks into
  // the offset.
  return (local_s - static_cast<std::int64_t>(t)) * 1000;
}

std::optional<std::int64_t> modified_ms(const std::filesystem::path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  // A file time that can't be read only removes one clue; the sync goes on with the other clocks.
  if (error) return std::nullopt;
  // The file clock's epoch is up to the implementation, so the time is moved to the system clock
  // before it is counted from 1970.
  const auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

SyncError video_error(const VideoError& error) {
  const auto kind = error.kind == VideoError::Kind::Unreadable ? SyncError::Kind::Unreadable
                                                               : SyncError::Kind::NotAVideo;
  return {kind, error.message};
}

}  // namespace

VideoClockFacts clock_facts(const VideoInfo& info, const std::filesystem::path& path) {
  VideoClockFacts facts;
  facts.file_name = utf8_name(path.filename());
  if (info.name_time_ms) facts.utc_offset_ms = utc_offset_at(*info.name_time_ms);
  facts.creation_ms = info.creation_time_ms;
  // The container field may be a list such as "matroska,webm", hence a substring search; every
  // other container counts as precise to the second.
  facts.creation_precision = info.container.find("matroska") != std::string::npos
                                 ? CreationPrecision::MILLISECONDS
                                 : CreationPrecision::SECONDS;
  facts.modified_ms = modified_ms(path);
  // A duration of zero or less is left unset, so that it reads as unknown and not as a real
  // length.
  if (info.duration_ms > 0) facts.duration_ms = info.duration_ms;
  return facts;
}

namespace {

// The motion of `span`'s grey copies; nothing when `stop` asked to end first.
std::optional<VideoResult<MotionSeries>> span_motion(VideoFile& file, const VideoSpan& span,
                                                     const std::stop_token& stop) {
  MotionSeriesBuilder builder;
  auto walked = for_each_grey_frame(
      file, span, [&](const GreyFrame& frame) { builder.add(frame); }, stop);
  // The error has to be ruled out first, since std::get<bool> throws when the variant holds one.
  if (auto* error = std::get_if<VideoError>(&walked)) return VideoResult<MotionSeries>(*error);
  if (!std::get<bool>(walked)) return std::nullopt;
  return VideoResult<MotionSeries>(builder.take());
}

SyncResult sync_opened(VideoFile& file, const GyroTrack& gyro, const std::stop_token& stop);

}  // namespace

SyncResult sync_video(const std::filesystem::path& video, const std::filesystem::path& recording) {
  auto opened = VideoFile::open(video);
  // The video is opened before the CSV is read, so when both are bad the caller hears about the
  // video.
  if (auto* error = std::get_if<VideoError>(&opened)) return video_error(*error);
  CsvReadOptions columns;
  columns.columns = CsvColumnSet{};
  columns.columns.set(csv_column::TIMESTAMP)
      .set(csv_column::GYRO_ROLL)
      .set(csv_column::GYRO_PITCH)
      .set(csv_column::GYRO_YAW);
  auto read = read_skyvane_csv(recording, columns);
  if (auto* error = std::get_if<CsvError>(&read)) {
    const auto kind = error->kind == CsvError::Kind::Unreadable ? SyncError::Kind::Unreadable
                                                                : SyncError::Kind::NotCsv;
    return SyncError{kind, error->message};
  }
  // The empty stop token can never be triggered, so this overload doesn't return Kind::Stopped.
  return sync_opened(std::get<VideoFile>(opened), gyro_track_from_csv(std::get<SkyvaneCsv>(read)),
                     {});
}

SyncResult sync_video(const std::filesystem::path& video, const GyroTrack& gyro,
                      const std::stop_token& stop) {
  auto opened = VideoFile::open(video);
  if (auto* error = std::get_if<VideoError>(&opened)) return video_error(*error);
  return sync_opened(std::get<VideoFile>(opened), gyro, stop);
}

namespace {

SyncResult sync_opened(VideoFile& file, const GyroTrack& gyro, const std::stop_token& stop) {
  const std::string name = utf8_name(file.path());
  const auto guess = best_clock_guess(clock_facts(file.info(), file.path()));
  if (!guess) {
    return SyncError{SyncError::Kind::NoOverlap,
                     name + ": the video tells no time it was recorded at"};
  }
  // Only this copy is widened; the result reports the guess with its own uncertainty. An
  // uncertainty of 1000 ms becomes 2500, while 8000 stays.
  ClockGuess searched = *guess;
  searched.uncertainty_ms = std::max(searched.uncertainty_ms, LEAST_SEARCH_MS);
  const auto duration = static_cast<double>(file.info().duration_ms);
  // The video, wherever the guess allows it, must lie under the recording's rows.
  const auto earliest = static_cast<double>(searched.start_ms - searched.uncertainty_ms);
  const auto latest = static_cast<double>(searched.start_ms + searched.uncertainty_ms) + duration;
  // The size test comes first because front() and back() are undefined on an empty track.
  const bool overlaps =
      gyro.size() >= 2 && earliest <= gyro.time_ms.back() && latest >= gyro.time_ms.front();
  const auto span =
      overlaps ? choose_analysis_window(gyro, searched, duration, DEFAULT_ANALYSIS_WINDOW_MS)
               : std::nullopt;
  // Reached either when the times don't overlap or when no window could be chosen within them.
  if (!span) {
    return SyncError{SyncError::Kind::NoOverlap, name + ": the video's " + guess->method +
                                                     " puts it outside the recording's time"};
  }

  auto motion = span_motion(file, *span, stop);
  if (!motion) return SyncError{SyncError::Kind::Stopped, name + ": the sync was stopped"};
  if (auto* error = std::get_if<VideoError>(&*motion)) return video_error(*error);
  // Searches around the guessed start by the widened uncertainty, in Unix milliseconds.
  const OffsetResult fit = fit_offset(
      std::get<MotionSeries>(*motion), gyro,
      {static_cast<double>(searched.start_ms), static_cast<double>(searched.uncertainty_ms)});

  VideoSync sync;
  sync.guess = *guess;
  sync.window = *span;
  if (const auto* found = std::get_if<OffsetFit>(&fit)) {
    sync.video_start_unix_ms = found->offset_ms;
    sync.method = "motion from " + guess->method;
    sync.confidence = std::clamp(found->confidence, 0.0, 1.0);
  } else {
    // A failed fit is still a successful result: the clock's start stands, with confidence left at
    // 0.
    sync.video_start_unix_ms = guess->start_ms;
    sync.method = guess->method;
    sync.reason = std::get<CannotSync>(fit).reason;
    // by_motion() tests for an empty reason, so leaving it empty here would pass a bare clock
    // guess off as a motion fit.
    if (sync.reason.empty()) sync.reason = "the picture's motion does not follow the gyro";
  }
  return sync;
}

}  // namespace

// Each frame is asked for one frame interval after the last one's time, so that each
// comes once and none is skipped (times are whole ms rounded down, so the next frame is
// never more than ceil(interval) later).
VideoResult<bool> for_each_grey_frame(VideoFile& file, const VideoSpan& span,
                                      const std::function<void(const GreyFrame&)>& take,
                                      const std::stop_token& stop) {
  const double fps = file.info().frame_rate > 0 ? file.info().frame_rate : 60.0;
  // At 60 frames a second the step is 17 ms: from a frame at 16 the next request is 33, which
  // finds the frame at 33.
  const auto step = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(1000.0 / fps)));
  auto at = static_cast<std::int64_t>(std::floor(span.begin_ms));
  // Empty until a frame has been taken, so the first one is accepted even if it began before the
  // span.
  std::optional<std::int64_t> last;
  while (static_cast<double>(at) <= span.end_ms) {
    if (stop.stop_requested()) return false;
    auto grey = file.grey_at(at, SYNC_GREY_WIDTH, SYNC_GREY_HEIGHT);
    if (auto* error = std::get_if<VideoError>(&grey)) return std::move(*error);
    const GreyFrame& frame = std::get<GreyFrame>(grey);
    // Requests then creep on 1 ms at a time, so no frame is passed over. With a step of 34 and a
    // frame lasting from 0 to 100, requests 34 to 99 repeat it and 100 brings the next.
    if (last && frame.pts_ms <= *last) {
      if (static_cast<double>(frame.pts_ms) + static_cast<double>(step) > span.end_ms) break;
      at += 1;  // the same frame again: a frame longer than the stated rate
      continue;
    }
    // The frame lives only for this turn of the loop, so `take` must copy whatever it wants to
    // keep.
    take(frame);
    last = frame.pts_ms;
    // Steps from the frame's own time and not from the requested one, so rounding doesn't build
    // up.
    at = frame.pts_ms + step;
  }
  return true;
}

}  // namespace skyvane::video
