// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/overlay_encoder.h"

#include <cstring>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/error_text.h"
#include "platform/file_replace.h"
#include "platform/utf8_path.h"
#include "video/audio_copy.h"
#include "video/ffmpeg_parts.h"
#include "video/overlay_composite.h"
#include "video/video_file.h"

namespace skyvane::video {

namespace fs = std::filesystem;

namespace {

// x264's preset for a burnt-in clip: the fastest that still keeps small text sharp at a
// quality (CRF) a shared clip needs; a 1080p60 export keeps up with real time on two
// cores (bench/README.md).
constexpr const char* BURN_IN_PRESET = "veryfast";
constexpr const char* BURN_IN_CRF = "20";
// libvpx's speed for VP9 with alpha: 5 is its fastest "good" setting; the overlay's
// large clear areas cost little at any speed.
constexpr const char* VP9_CPU_USED = "5";
constexpr const char* VP9_CRF = "30";

// Every failure in this file is returned as a value of this kind and text; none is thrown on
// purpose.
VideoError error(VideoError::Kind kind, std::string message) { return {kind, std::move(message)}; }

std::string quoted(const fs::path& path) {
  std::string text(1, '"');
  text += utf8_name(path);
  text += '"';
  return text;
}

// avformat_free_context() does not close the file behind `pb`, so that comes first. `pb` is null
// when create() failed before opening the file or finish() has already closed it, and then only
// the context is freed.
struct OutputFree {
  void operator()(AVFormatContext* f) const noexcept {
    if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;

struct Codec {
  const char* encoder;
  const char* muxer;  // none for the PNG folder, whose pictures are files of their own
  AVPixelFormat pixels;
};

// BurnIn leaves the switch for the last return, which also gives a value outside the enum a
// defined result.
Codec codec_of(OverlayFormat format) {
  switch (format) {
    case OverlayFormat::ProRes:
      return {"prores_ks", "mov", AV_PIX_FMT_YUVA444P10LE};
    case OverlayFormat::Vp9:
      return {"libvpx-vp9", "webm", AV_PIX_FMT_YUVA420P};
    case OverlayFormat::PngFolder:
      return {"png", nullptr, AV_PIX_FMT_RGBA};
    case OverlayFormat::BurnIn:
      break;
  }
  return {"libx264", "mp4", AV_PIX_FMT_YUV420P};
}

// A name beside `out` that nothing has, hidden where dots hide names.
fs::path partial_beside(const fs::path& out) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // The same folder as the output, so that finish() can put the result in place by a rename and
  // need not copy a long video.
  const fs::path folder = out.parent_path();
  const std::string name = utf8_name(out.filename());
  for (;;) {
    fs::path candidate =
        folder / utf8_path("." + name + "." + std::to_string(random() % 1000000000) + ".partial");
    std::error_code ec;
    if (!fs::exists(candidate, ec) && !ec) return candidate;
  }
}

// False for a missing path, a plain file and a folder that cannot be read, so in doubt create()
// refuses the output and finish() removes nothing.
bool is_empty_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && fs::is_empty(path, ec) && !ec;
}

}  // namespace

// All that an open export holds. Which members are set steers the later steps: `output`, `stream`
// and `to_encoder` stay null for a PNG folder, and `screen` is filled only for BurnIn, so add(),
// drain() and finish() test those and not the format.
struct OverlayEncoder::State {
  OverlayVideoSettings settings;
  // Empty until create() has chosen a name, which tells the destructor that there is nothing on
  // disk to remove.
  fs::path partial;
  bool finished = false;
  OutputPtr output;
  CodecPtr encoder;
  AVStream* stream = nullptr;
  // One picture and one packet serve the whole export and are refilled for each frame.
  FramePtr picture{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  ScalerPtr to_encoder;
  // The frames taken so far, which is also the number of the next one and its pts, as the
  // encoder's time base is 1 / fps.
  std::int64_t frames = 0;
  // Sizes of the encoded pictures only: what the container adds and the copied sound are not
  // counted.
  std::int64_t bytes = 0;

  // BurnIn: the screen recording, scaled to the export's size when it differs.
  std::optional<VideoFile> screen;
  ScalerPtr screen_scale;
  std::vector<std::uint8_t> under;
  AudioCopy audio;

  ~State() {
    if (finished) return;
    // The file has to be closed before it is removed, as Windows does not delete an open one.
    // remove_all() then takes a single file or a folder of pictures alike.
    output.reset();
    std::error_code ec;
    if (!partial.empty()) fs::remove_all(partial, ec);
  }

  // `what` is either empty or ends in ": ", since FFmpeg's text for `code` follows it directly.
  VideoError write_error(const std::string& what, int code) const {
    return error(VideoError::Kind::Unwritable,
                 "cannot write " + quoted(settings.out) + ": " + what + av_text(code));
  }

  VideoResult<bool> write_png(const AVPacket& png) {
    // The packet's pts is still the frame number that add() gave it, because only the muxer's path
    // rescales times.
    const std::string name = utf8_name(partial / png_frame_name(png.pts));
    AVIOContext* file = nullptr;
    if (int r = avio_open(&file, name.c_str(), AVIO_FLAG_WRITE); r < 0) return write_error("", r);
    avio_write(file, png.data, png.size);
    avio_flush(file);
    // avio_write() returns nothing; a full disk shows only in `error`. It is read before the close
    // frees the context, and the close comes before either return so that the file is never left
    // open.
    const int failed = file->error;
    const int closed = avio_closep(&file);
    if (failed < 0) return write_error("", failed);
    if (closed < 0) return write_error("", closed);
    bytes += png.size;
    return true;
  }

  // Hands what the encoder has ready to the muxer (or the PNG files).
  VideoResult<bool> drain() {
    for (;;) {
      const int got = avcodec_receive_packet(encoder.get(), packet.get());
      // EAGAIN means the encoder wants more pictures first, EOF that it is empty after finish()
      // flushed it. Encoders may hold frames back, so one add() can yield no packet or several.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return write_error("encoding failed: ", got);
      if (!output) {
        auto written = write_png(*packet);
        av_packet_unref(packet.get());
        if (std::holds_alternative<VideoError>(written)) return written;
        continue;
      }
      // Every packet says how long it shows: without it the MOV muxer takes the rate
      // from the gaps and reports 60.50 frames a second for 60.
      packet->duration = 1;
      // The stream's time base is read here because avformat_write_header() may have changed the
      // one create() asked for. WebM counts milliseconds: at 30 frames a second, pts 3 becomes 100
      // and the duration 1 becomes 33.
      av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Counted before the write, which takes over the packet's data and leaves the packet blank.
      bytes += packet->size;
      if (int r = av_interleaved_write_frame(output.get(), packet.get()); r < 0) {
        return write_error("", r);
      }
    }
  }

  VideoResult<bool> open_screen() {
    auto opened = VideoFile::open(settings.screen_recording);
    if (auto* bad = std::get_if<VideoError>(&opened)) return *bad;
    screen.emplace(std::get<VideoFile>(std::move(opened)));
    // The cast comes first so that the product is worked out in size_t and not in int.
    under.resize(static_cast<std::size_t>(settings.width) * settings.height * 4);
    return true;
  }

  // The screen recording's picture under frame `frames`, at the export's size, in `under`.
  VideoResult<bool> fill_under() {
    // Worked out from the frame count each time, so rounding down never adds up: at 60 frames a
    // second, frames 0 to 3 fall on 0, 16, 33 and 50 ms after the start. add() must call this
    // before it raises `frames`.
    const std::int64_t ms = settings.screen_start_ms + frames * 1000 / settings.fps;
    auto got = screen->frame_at(ms);
    if (auto* bad = std::get_if<VideoError>(&got)) return *bad;
    const Frame& frame = std::get<Frame>(got);
    if (frame.width == settings.width && frame.height == settings.height) {
      under = frame.pixels;
      return true;
    }
    // sws_getCachedContext() returns the old scaler if the sizes still match, or frees it and
    // makes a new one. It therefore needs ownership, hence release() inside reset(); a plain get()
    // would free the scaler twice.
    screen_scale.reset(sws_getCachedContext(
        screen_scale.release(), frame.width, frame.height, AV_PIX_FMT_RGBA, settings.width,
        settings.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    // swscale takes up to four planes; packed RGBA uses only the first.
    const std::uint8_t* in[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    const int in_stride[4] = {frame.stride, 0, 0, 0};
    std::uint8_t* out[4] = {under.data(), nullptr, nullptr, nullptr};
    const int out_stride[4] = {settings.width * 4, 0, 0, 0};
    sws_scale(screen_scale.get(), in, in_stride, 0, frame.height, out, out_stride);
    return true;
  }
};

OverlayEncoder::OverlayEncoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defined here because unique_ptr can delete a State only where
// the type is complete; the header just declares it.
OverlayEncoder::OverlayEncoder(OverlayEncoder&&) noexcept = default;
OverlayEncoder& OverlayEncoder::operator=(OverlayEncoder&&) noexcept = default;
OverlayEncoder::~OverlayEncoder() = default;

// Like add() and finish(), this needs `state_`, which an encoder that was moved from no longer
// has.
std::int64_t OverlayEncoder::frames() const { return state_->frames; }
std::int64_t OverlayEncoder::bytes() const { return state_->bytes; }

// Checks the request before it puts anything on disk, then sets up encoder, converter, sound and
// file in that order. Any return after the partial name is chosen drops `state`, whose destructor
// removes what was made.
VideoResult<OverlayEncoder> OverlayEncoder::create(const OverlayVideoSettings& settings) {
  // This setting is FFmpeg's own and holds for the whole process, not just for this export.
  av_log_set_level(AV_LOG_ERROR);
  // The 4:2:0 formats keep one colour sample for 2 x 2 pixels, so an odd side such as 1079 has no
  // exact half. The rule is applied to all formats alike. The rate is also a divisor later on.
  if (settings.width < 16 || settings.height < 16 || settings.width % 2 || settings.height % 2 ||
      settings.fps < 1) {
    return error(VideoError::Kind::Unwritable, "cannot write " + quoted(settings.out) +
                                                   ": a size of even numbers from 16 and a "
                                                   "rate of at least 1 frame a second");
  }
  std::error_code ec;
  const bool folder = settings.format == OverlayFormat::PngFolder;
  // A plain file at that name is refused here too, because is_empty_folder() is false for it.
  if (folder && fs::exists(settings.out, ec) && !is_empty_folder(settings.out)) {
    return error(VideoError::Kind::Unwritable,
                 "cannot write the pictures into " + quoted(settings.out) +
                     ": it is a file or a folder that already holds files; name a new folder");
  }
  if (!folder && fs::is_directory(settings.out, ec)) {
    return error(VideoError::Kind::Unwritable,
                 "cannot write " + quoted(settings.out) + ": it is a folder");
  }

  auto state = std::make_unique<State>();
  State& s = *state;
  s.settings = settings;
  if (!s.picture || !s.packet) {
    return error(VideoError::Kind::Unwritable,
                 "cannot write " + quoted(settings.out) + ": no memory");
  }
  if (settings.format == OverlayFormat::BurnIn) {
    auto opened = s.open_screen();
    if (auto* bad = std::get_if<VideoError>(&opened)) return *bad;
  }

  const Codec codec = codec_of(settings.format);
  // Looked up by name and not by codec id, as the options set below belong to these particular
  // encoders.
  const AVCodec* found = avcodec_find_encoder_by_name(codec.encoder);
  if (!found) {
    return error(VideoError::Kind::Unwritable, "cannot write " + quoted(settings.out) +
                                                   ": this build has no " + codec.encoder +
                                                   " encoder");
  }
  s.partial = partial_beside(settings.out);
  if (folder) {
    if (!fs::create_directory(s.partial, ec)) {
      return error(
          VideoError::Kind::Unwritable,
          "cannot write into " + quoted(settings.out.parent_path()) + ": " + error_text(ec));
    }
  } else {
    AVFormatContext* raw = nullptr;
    const std::string name = utf8_name(s.partial);
    // The muxer is named outright because FFmpeg could not guess it from a name that ends in
    // ".partial".
    if (int r = avformat_alloc_output_context2(&raw, nullptr, codec.muxer, name.c_str()); r < 0) {
      return s.write_error("", r);
    }
    s.output.reset(raw);
    s.stream = avformat_new_stream(raw, nullptr);
    if (!s.stream) return s.write_error("", AVERROR(ENOMEM));
  }

  s.encoder.reset(avcodec_alloc_context3(found));
  AVCodecContext* enc = s.encoder.get();
  enc->width = settings.width;
  enc->height = settings.height;
  enc->pix_fmt = codec.pixels;
  // One tick is one frame, so a frame's number can serve as its pts.
  enc->time_base = AVRational{1, settings.fps};
  enc->framerate = AVRational{settings.fps, 1};
  enc->thread_count = settings.threads;
  enc->color_primaries = AVCOL_PRI_BT709;
  enc->color_trc = AVCOL_TRC_BT709;
  enc->colorspace = AVCOL_SPC_BT709;
  enc->color_range = AVCOL_RANGE_MPEG;
  // Such containers keep the codec's headers once, at file level, and not in the packets. The flag
  // has an effect only if set before avcodec_open2().
  if (s.output && (s.output->oformat->flags & AVFMT_GLOBALHEADER)) {
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* options = nullptr;
  switch (settings.format) {
    case OverlayFormat::ProRes:
      av_dict_set(&options, "profile", "4444", 0);
      av_dict_set(&options, "alpha_bits", "16", 0);
      av_dict_set(&options, "vendor", "apl0", 0);
      break;
    case OverlayFormat::Vp9:
      // With a bit rate of 0, crf alone sets the quality; any other rate, FFmpeg's default
      // included, would act as a limit on it.
      enc->bit_rate = 0;
      av_dict_set(&options, "crf", VP9_CRF, 0);
      av_dict_set(&options, "cpu-used", VP9_CPU_USED, 0);
      av_dict_set(&options, "deadline", "good", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      break;
    case OverlayFormat::BurnIn:
      av_dict_set(&options, "preset", BURN_IN_PRESET, 0);
      av_dict_set(&options, "crf", BURN_IN_CRF, 0);
      break;
    case OverlayFormat::PngFolder:
      // PNG holds RGB over the full 0 to 255, unlike the limited range set above for the video
      // formats.
      enc->color_range = AVCOL_RANGE_JPEG;
      break;
  }
  // Takes the entries it knows out of `options` and may leave others, so the dictionary is freed
  // whether or not the start succeeded.
  const int started = avcodec_open2(enc, found, &options);
  av_dict_free(&options);
  if (started < 0)
    return s.write_error(std::string("cannot start ") + codec.encoder + ": ", started);

  s.picture->format = enc->pix_fmt;
  s.picture->width = settings.width;
  s.picture->height = settings.height;
  // ProRes takes the colour description from each frame, not from the encoder.
  s.picture->color_primaries = enc->color_primaries;
  s.picture->color_trc = enc->color_trc;
  s.picture->colorspace = enc->colorspace;
  s.picture->color_range = enc->color_range;
  // Needs the format and size set above. The 0 lets FFmpeg choose the alignment, so a row may be
  // longer than its pixels.
  if (int r = av_frame_get_buffer(s.picture.get(), 0); r < 0) return s.write_error("", r);
  if (!folder) {
    s.to_encoder.reset(sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA,
                                      settings.width, settings.height, enc->pix_fmt, SWS_BILINEAR,
                                      nullptr, nullptr, nullptr));
    if (!s.to_encoder) return s.write_error("cannot convert the pictures: ", AVERROR(EINVAL));
    // Full-range RGB in, limited-range BT.709 out, with brightness, contrast and saturation left
    // neutral. This has to agree with the colour tags on the encoder: swscale's default is BT.601,
    // and players would then show shifted colours.
    sws_setColorspaceDetails(s.to_encoder.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    AVFormatContext* out = s.output.get();
    // Only after avcodec_open2(), which fills in the headers that are copied here.
    if (int r = avcodec_parameters_from_context(s.stream->codecpar, enc); r < 0) {
      return s.write_error("", r);
    }
    s.stream->time_base = enc->time_base;
    s.stream->avg_frame_rate = enc->framerate;
    if (settings.format == OverlayFormat::Vp9)
      av_dict_set(&s.stream->metadata, "alpha_mode", "1", 0);
    // The sound is opened before the header is written, since a container's streams must be known
    // by then. An empty text means success.
    if (settings.format == OverlayFormat::BurnIn) {
      const std::string failed =
          s.audio.open(settings.screen_recording, settings.screen_start_ms, out);
      if (!failed.empty()) {
        return error(
            VideoError::Kind::Unreadable,
            "cannot read the sound of " + quoted(settings.screen_recording) + ": " + failed);
      }
    }
    const std::string name = utf8_name(s.partial);
    if (int r = avio_open(&out->pb, name.c_str(), AVIO_FLAG_WRITE); r < 0) {
      return error(VideoError::Kind::Unwritable,
                   "cannot write into " + quoted(settings.out.parent_path()) + ": " + av_text(r));
    }
    AVDictionary* mux = nullptr;
    // A shared clip starts playing before it has all arrived.
    if (settings.format == OverlayFormat::BurnIn) av_dict_set(&mux, "movflags", "+faststart", 0);
    const int header = avformat_write_header(out, &mux);
    av_dict_free(&mux);
    if (header < 0) return s.write_error("", header);
  }
  return OverlayEncoder(std::move(state));
}

VideoResult<bool> OverlayEncoder::add(const std::uint8_t* rgba, int stride) {
  State& s = *state_;
  const int width = s.settings.width;
  // The encoder may still hold the last picture's buffer while it looks ahead. This gives the
  // frame a new buffer in that case; otherwise the next picture would overwrite one not yet
  // encoded.
  if (int r = av_frame_make_writable(s.picture.get()); r < 0) return s.write_error("", r);
  const std::uint8_t* source = rgba;
  int source_stride = stride;
  // The overlay is drawn onto the copy in `under`, so the caller's `rgba` is never changed.
  if (s.screen) {
    auto filled = s.fill_under();
    if (std::holds_alternative<VideoError>(filled)) return filled;
    composite_over(s.under.data(), width * 4, rgba, stride, width, s.settings.height);
    source = s.under.data();
    source_stride = width * 4;
  }
  if (s.to_encoder) {
    const std::uint8_t* in[4] = {source, nullptr, nullptr, nullptr};
    const int in_stride[4] = {source_stride, 0, 0, 0};
    sws_scale(s.to_encoder.get(), in, in_stride, 0, s.settings.height, s.picture->data,
              s.picture->linesize);
  } else {
    // Row by row, as the rows of source and picture may be padded differently.
    for (int y = 0; y < s.settings.height; ++y) {
      std::memcpy(s.picture->data[0] + static_cast<std::ptrdiff_t>(y) * s.picture->linesize[0],
                  source + static_cast<std::ptrdiff_t>(y) * source_stride,
                  static_cast<std::size_t>(width) * 4);
    }
  }
  s.picture->pts = s.frames;
  ++s.frames;
  if (int r = avcodec_send_frame(s.encoder.get(), s.picture.get()); r < 0) {
    return s.write_error("encoding failed: ", r);
  }
  auto drained = s.drain();
  if (std::holds_alternative<VideoError>(drained)) return drained;
  if (s.output) {
    // `frames` already counts this frame, so the sound is asked for up to the frame's end: after
    // 30 frames at 30 a second, up to 1000 ms. Going along with the picture keeps the muxer from
    // having to hold back much of either.
    if (int r = s.audio.write_until(s.frames * 1000 / s.settings.fps); r < 0) {
      return s.write_error("", r);
    }
  }
  return true;
}

// The order matters: the encoder's last packets, the rest of the sound, the trailer, the close,
// and only then the rename.
VideoResult<bool> OverlayEncoder::finish() {
  State& s = *state_;
  if (s.finished) return true;
  // A null frame tells the encoder that no more will come. EOF means that an earlier finish() got
  // this far and failed later, so this call carries on.
  if (int r = avcodec_send_frame(s.encoder.get(), nullptr); r < 0 && r != AVERROR_EOF) {
    return s.write_error("encoding failed: ", r);
  }
  auto drained = s.drain();
  if (std::holds_alternative<VideoError>(drained)) return drained;
  if (s.output) {
    if (int r = s.audio.write_until(s.frames * 1000 / s.settings.fps); r < 0) {
      return s.write_error("", r);
    }
    if (int r = av_write_trailer(s.output.get()); r < 0) return s.write_error("", r);
    // A reference, so that avio_closep() clears the context's own pointer and OutputFree does not
    // close the file again.
    AVIOContext*& pb = s.output->pb;
    avio_flush(pb);
    const int failed = pb->error;
    const int closed = avio_closep(&pb);
    if (failed < 0) return s.write_error("", failed);
    if (closed < 0) return s.write_error("", closed);
  }
  std::error_code ec;
  // Makes way for the folder of pictures, as a folder cannot be renamed onto an existing one
  // everywhere. A folder that has been filled since create() is left alone.
  if (is_empty_folder(s.settings.out)) fs::remove(s.settings.out, ec);
  if (auto failed = move_over(utf8_name(s.partial), utf8_name(s.settings.out))) {
    return error(VideoError::Kind::Unwritable,
                 "cannot write " + quoted(s.settings.out) + ": " + *failed);
  }
  // Set last: until the result has its final name, the destructor still has to remove the partial
  // one.
  s.finished = true;
  return true;
}

}  // namespace skyvane::video
