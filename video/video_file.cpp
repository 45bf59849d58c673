// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/error_text.h"
#include "platform/utf8_path.h"
#include "video/ffmpeg_parts.h"
#include "video/start_time.h"

namespace skyvane::video {

namespace fs = std::filesystem;

namespace {

constexpr AVRational MILLISECONDS{1, 1000};
// A request this far ahead of the last answer decodes on instead of seeking: a seek
// costs about as much as decoding a keyframe interval (120 frames at 60 fps, 2 s).
constexpr std::int64_t DECODE_ON_MS = 2000;
// When the first frame after a seek is past the one asked (an open GOP drops the
// pictures that lean on the keyframe before), the seek goes this much earlier, then
// twice as far each time.
constexpr std::int64_t OPEN_GOP_STEP_MS = 1000;
// Times are clamped to this (35 years) before any arithmetic: a caller's "the end" may be
// the largest number there is, and the steps back and the time-base scaling must not
// overflow.
constexpr std::int64_t LATEST_MS = std::int64_t{1} << 40;

VideoError error(VideoError::Kind kind, std::string message) { return {kind, std::move(message)}; }

// Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on "\"" + text.
std::string quoted(const fs::path& path) {
  std::string text(1, '"');
  text += utf8_name(path);
  text += '"';
  return text;
}

bool is_system_failure(int code) {
  return code == AVERROR(ENOENT) || code == AVERROR(EACCES) || code == AVERROR(EIO) ||
         code == AVERROR(EISDIR) || code == AVERROR(EPERM);
}

}  // namespace

struct VideoFile::State {
  fs::path path;
  VideoInfo info;
  FormatPtr format;
  CodecPtr codec;
  PacketPtr packet{av_packet_alloc()};
  int stream = -1;
  AVRational time_base{1, 1000};
  std::int64_t start_pts = 0;  // the stream's first presentation time, in its time base

  // The last frame at or before the last time asked, and the one decoded after it.
  FramePtr shown{av_frame_alloc()};
  FramePtr ahead{av_frame_alloc()};
  std::int64_t shown_ms = 0;
  std::int64_t ahead_ms = 0;
  bool have_shown = false;
  bool have_ahead = false;
  bool draining = false;  // the demuxer has no more packets; the decoder gives what it holds
  bool at_end = false;    // and it has given them all

  ScalerPtr to_rgba;
  ScalerPtr to_grey;
  std::int64_t seeks = 0;
  std::int64_t decoded = 0;

  std::int64_t ms_of(const AVFrame& frame) const {
    std::int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame.pts;
    if (pts == AV_NOPTS_VALUE) pts = start_pts;
    return av_rescale_q_rnd(pts - start_pts, time_base, MILLISECONDS,
                            static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
  }

  VideoError decode_error(std::int64_t ms, const std::string& what, int code) const {
    return error(VideoError::Kind::Decode, quoted(path) + ": " + what + " at " +
                                               std::to_string(ms) + " ms failed: " + av_text(code));
  }

  // The next decoded frame into `out`: 1, or 0 once the stream has ended, or FFmpeg's
  // error. A broken or cut-off packet is passed over: a screen recording cut off by a
  // crash ends in one, and every picture before it still counts.
  int next_frame(AVFrame* out) {
    for (;;) {
      const int received = avcodec_receive_frame(codec.get(), out);
      if (received == 0) {
        ++decoded;
        return 1;
      }
      if (received == AVERROR_EOF) return 0;
      if (received != AVERROR(EAGAIN)) return received;
      if (draining) return 0;
      const int read = av_read_frame(format.get(), packet.get());
      if (read < 0) {
        // End of file, or the cut where a truncated file stops: drain the decoder.
        draining = true;
        avcodec_send_packet(codec.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream) {
        const int sent = avcodec_send_packet(codec.get(), packet.get());
        (void)sent;  // a damaged packet loses its picture only
      }
      av_packet_unref(packet.get());
    }
  }

  // Decodes the frame after the shown one into `ahead`; false at the end.
  VideoResult<bool> fill_ahead(std::int64_t ms) {
    if (have_ahead) return true;
    if (at_end) return false;
    const int got = next_frame(ahead.get());
    if (got < 0) return decode_error(ms, "decoding", got);
    if (got == 0) {
      at_end = true;
      return false;
    }
    ahead_ms = ms_of(*ahead);
    have_ahead = true;
    return true;
  }

  void restart_at(std::int64_t seek_ms, int* result) {
    ++seeks;
    const std::int64_t target =
        seek_ms <= 0 ? start_pts : start_pts + av_rescale_q(seek_ms, MILLISECONDS, time_base);
    *result = av_seek_frame(format.get(), stream, target, AVSEEK_FLAG_BACKWARD);
    if (*result < 0 && seek_ms <= 0) {
      // Some files have no index entry at the very start; the byte position 0 always is.
      *result = av_seek_frame(format.get(), stream, 0, AVSEEK_FLAG_BYTE);
    }
    avcodec_flush_buffers(codec.get());
    av_frame_unref(shown.get());
    av_frame_unref(ahead.get());
    have_shown = have_ahead = draining = at_end = false;
  }

  // Seeks to the keyframe before `ms` and decodes its first frame, going further back
  // while that frame is already past `ms`.
  VideoResult<bool> seek_before(std::int64_t ms) {
    std::int64_t back = 0;
    for (;;) {
      const std::int64_t seek_ms = ms - back;
      int sought = 0;
      restart_at(seek_ms, &sought);
      if (sought >= 0) {
        auto filled = fill_ahead(ms);
        if (auto* bad = std::get_if<VideoError>(&filled)) return *bad;
        if (std::get<bool>(filled) && ahead_ms <= ms) return true;
        if (seek_ms <= 0) {
          if (std::get<bool>(filled)) return true;  // asked before the first frame
          return error(VideoError::Kind::Decode, quoted(path) + " holds no picture that decodes");
        }
      } else if (seek_ms <= 0) {
        return decode_error(ms, "seeking", sought);
      }
      back = back == 0 ? OPEN_GOP_STEP_MS : back * 2;
    }
  }

  // Makes `shown` the frame showing at `ms`.
  VideoResult<bool> move_to(std::int64_t ms) {
    ms = std::clamp<std::int64_t>(ms, 0, LATEST_MS);
    const bool ahead_is_past = at_end || (have_ahead && ahead_ms > ms);
    if (have_shown && shown_ms <= ms && ahead_is_past) return true;
    const bool decode_on =
        have_shown && shown_ms < ms && (at_end || !have_ahead || ms - ahead_ms < DECODE_ON_MS);
    if (!decode_on) {
      auto sought = seek_before(ms);
      if (auto* bad = std::get_if<VideoError>(&sought)) return *bad;
    }
    for (;;) {
      auto filled = fill_ahead(ms);
      if (auto* bad = std::get_if<VideoError>(&filled)) return *bad;
      if (!std::get<bool>(filled)) break;
      if (have_shown && ahead_ms > ms) break;
      std::swap(shown, ahead);
      shown_ms = ahead_ms;
      have_shown = true;
      have_ahead = false;
      av_frame_unref(ahead.get());
    }
    if (!have_shown) {
      return error(VideoError::Kind::Decode, quoted(path) + " holds no picture that decodes");
    }
    return true;
  }
};

VideoFile::VideoFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoFile::VideoFile(VideoFile&&) noexcept = default;
VideoFile& VideoFile::operator=(VideoFile&&) noexcept = default;
VideoFile::~VideoFile() = default;

const VideoInfo& VideoFile::info() const { return state_->info; }
const fs::path& VideoFile::path() const { return state_->path; }
std::int64_t VideoFile::seeks() const { return state_->seeks; }
std::int64_t VideoFile::decoded_frames() const { return state_->decoded; }

VideoResult<VideoFile> VideoFile::open(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) {
    return error(VideoError::Kind::Unreadable,
                 "cannot read " + quoted(path) + ": " + error_text(ec));
  }
  if (fs::is_directory(status)) {
    return error(VideoError::Kind::Unreadable,
                 "cannot read " + quoted(path) + ": it is a folder, not a video file");
  }

  auto state = std::make_unique<State>();
  state->path = path;
  if (!state->packet || !state->shown || !state->ahead) {
    return error(VideoError::Kind::Decode, quoted(path) + ": out of memory");
  }

  // Only the containers screen recorders write: anything else, however FFmpeg would
  // read it (a CSV can pass for an ANSI text picture), is no recording.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", "mov,matroska", 0);
  AVFormatContext* raw = nullptr;
  // FFmpeg's file protocol takes UTF-8 names on Windows as well.
  const std::string name = utf8_name(path);
  int opened = avformat_open_input(&raw, name.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    if (is_system_failure(opened)) {
      return error(VideoError::Kind::Unreadable,
                   "cannot read " + quoted(path) + ": " + av_text(opened));
    }
    return error(VideoError::Kind::NotAVideo,
                 quoted(path) + " is not a video in a container Skyvane reads (MKV, MP4, MOV)");
  }
  state->format.reset(raw);
  AVFormatContext* format = state->format.get();
  if (const int found = avformat_find_stream_info(format, nullptr); found < 0) {
    return error(VideoError::Kind::NotAVideo,
                 quoted(path) + " is not a video that can be read: " + av_text(found));
  }

  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream == AVERROR_DECODER_NOT_FOUND) {
    const int any = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const char* codec_name =
        any >= 0 ? avcodec_get_name(format->streams[any]->codecpar->codec_id) : "unknown";
    return error(VideoError::Kind::NoVideoStream, quoted(path) + " holds video in " + codec_name +
                                                      ", which this build cannot decode");
  }
  if (stream < 0 || !decoder) {
    return error(VideoError::Kind::NoVideoStream, quoted(path) + " holds no video stream");
  }
  AVStream* st = format->streams[stream];
  state->stream = stream;
  state->time_base = st->time_base;
  state->start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;

  state->codec.reset(avcodec_alloc_context3(decoder));
  if (!state->codec) return error(VideoError::Kind::Decode, quoted(path) + ": out of memory");
  if (const int copied = avcodec_parameters_to_context(state->codec.get(), st->codecpar);
      copied < 0) {
    return error(VideoError::Kind::Decode, quoted(path) + ": " + av_text(copied));
  }
  state->codec->pkt_timebase = st->time_base;
  // Two threads decode about 1.9 times as fast as one; more would take cores the
  // window and the telemetry need.
  state->codec->thread_count = 2;
  if (const int ready = avcodec_open2(state->codec.get(), decoder, nullptr); ready < 0) {
    return error(VideoError::Kind::Decode, quoted(path) + ": cannot start the " + decoder->name +
                                               " decoder: " + av_text(ready));
  }

  VideoInfo& info = state->info;
  info.container = format->iformat->name;
  info.codec = decoder->name;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  info.frame_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  if (format->duration != AV_NOPTS_VALUE) {
    info.duration_ms = av_rescale_q(format->duration, AV_TIME_BASE_Q, MILLISECONDS);
  } else if (st->duration != AV_NOPTS_VALUE) {
    info.duration_ms = av_rescale_q(st->duration, st->time_base, MILLISECONDS);
  }
  const AVDictionaryEntry* created = av_dict_get(format->metadata, "creation_time", nullptr, 0);
  if (!created) created = av_dict_get(st->metadata, "creation_time", nullptr, 0);
  if (created) info.creation_time_ms = parse_creation_time(created->value);
  info.name_time_ms = obs_name_time(utf8_name(path.filename()));

  return VideoFile(std::move(state));
}

VideoResult<Frame> VideoFile::frame_at(std::int64_t ms) {
  State& s = *state_;
  auto moved = s.move_to(ms);
  if (auto* bad = std::get_if<VideoError>(&moved)) return *bad;
  const AVFrame& picture = *s.shown;
  Frame frame;
  frame.width = picture.width;
  frame.height = picture.height;
  frame.stride = picture.width * 4;
  frame.pts_ms = s.shown_ms;
  frame.end_ms = s.have_ahead ? s.ahead_ms : END_OF_VIDEO;
  s.to_rgba.reset(sws_getCachedContext(s.to_rgba.release(), picture.width, picture.height,
                                       static_cast<AVPixelFormat>(picture.format), picture.width,
                                       picture.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                       nullptr, nullptr));
  if (!s.to_rgba) {
    return error(VideoError::Kind::Decode,
                 quoted(s.path) + ": cannot convert its pictures (" +
                     av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format)) + ")");
  }
  frame.pixels.resize(static_cast<std::size_t>(frame.stride) * frame.height);
  std::uint8_t* planes[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {frame.stride, 0, 0, 0};
  // The matrix and range the stream says it was coded with (OBS writes BT.709 for HD),
  // where swscale would otherwise take BT.601 limited range for every picture.
  const int colour =
      picture.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : picture.colorspace;
  const int full_range = picture.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  sws_setColorspaceDetails(s.to_rgba.get(), sws_getCoefficients(colour), full_range,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  sws_scale(s.to_rgba.get(), picture.data, picture.linesize, 0, picture.height, planes, strides);
  return frame;
}

VideoResult<GreyFrame> VideoFile::grey_at(std::int64_t ms, int width, int height) {
  State& s = *state_;
  if (width <= 0 || height <= 0) {
    return error(VideoError::Kind::Decode, quoted(s.path) + ": a grey copy needs a size");
  }
  auto moved = s.move_to(ms);
  if (auto* bad = std::get_if<VideoError>(&moved)) return *bad;
  const AVFrame& picture = *s.shown;
  // Area averaging: each small pixel is the mean of the pixels it covers, so a moving
  // edge changes the copy smoothly instead of flickering as point samples would.
  s.to_grey.reset(sws_getCachedContext(s.to_grey.release(), picture.width, picture.height,
                                       static_cast<AVPixelFormat>(picture.format), width, height,
                                       AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr));
  if (!s.to_grey) {
    return error(VideoError::Kind::Decode, quoted(s.path) + ": cannot make a grey copy");
  }
  // swscale writes whole vectors: rows aligned to 64 bytes, then packed.
  const int aligned = (width + 63) / 64 * 64;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(aligned) * height + 64);
  std::uint8_t* planes[4] = {rows.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {aligned, 0, 0, 0};
  sws_scale(s.to_grey.get(), picture.data, picture.linesize, 0, picture.height, planes, strides);
  GreyFrame grey;
  grey.width = width;
  grey.height = height;
  grey.pts_ms = s.shown_ms;
  grey.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(grey.pixels.data() + static_cast<std::size_t>(y) * width,
                rows.data() + static_cast<std::size_t>(y) * aligned,
                static_cast<std::size_t>(width));
  }
  return grey;
}

}  // namespace skyvane::video
