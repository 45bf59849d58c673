// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Videos made in the test with FFmpeg's own encoders, each frame carrying its number as a
// stripe of black and white blocks that survives lossy coding, and the reader of that
// number. What a test then reads back can be checked frame by frame.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/utf8_path.h"

namespace skyvane::test {

// The number a frame carries: NUMBER_BITS blocks, the most significant first, each
// BLOCK_WIDTH wide, in the band from STRIPE_TOP to STRIPE_BOTTOM.
inline constexpr int NUMBER_BITS = 10;
inline constexpr int BLOCK_WIDTH = 32;
inline constexpr int STRIPE_TOP = 64;
inline constexpr int STRIPE_BOTTOM = 128;

struct TestVideo {
  std::string encoder = "libx264";
  int frames = 60;
  int fps = 30;
  int gop = 12;  // a keyframe every `gop` frames
  int b_frames = 2;
  int width = 320;  // at least NUMBER_BITS * BLOCK_WIDTH
  int height = 180;
  bool full_range = false;    // luma 0-255 instead of 16-235, said in the stream
  std::string creation_time;  // container metadata, e.g. "2026-12-31T22:15:03.123000Z"
  // A stream of sound beside the pictures: a 440 Hz tone in AAC (FFmpeg's own encoder),
  // as long as the pictures.
  bool sound = false;
  // The encoder's private options, e.g. {"x265-params", "open-gop=1"}.
  std::vector<std::pair<std::string, std::string>> options;
  // Draws frame `index`'s luma into rows `stride` bytes apart instead of the numbered
  // frames (a scene of the test's own); width and height as above.
  std::function<void(int index, std::uint8_t* luma, int stride)> draw;
};

inline bool have_encoder(const char* name) { return avcodec_find_encoder_by_name(name) != nullptr; }

inline std::string av_error(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Luma of frame `index` at (x, y): the number's blocks, a bright square moving along the
// top (motion for the encoder to follow) and a gradient that shifts every frame.
inline std::uint8_t test_luma(int index, int x, int y) {
  if (y >= STRIPE_TOP && y < STRIPE_BOTTOM && x < NUMBER_BITS * BLOCK_WIDTH) {
    const int bit = NUMBER_BITS - 1 - x / BLOCK_WIDTH;
    return ((index >> bit) & 1) ? 235 : 16;
  }
  const int square_x = (index * 5) % 280;
  if (y >= 8 && y < 40 && x >= square_x && x < square_x + 32) return 220;
  return static_cast<std::uint8_t>(60 + (x + y + index * 3) % 80);
}

// Writes the video to `path` (the container from its name: .mkv, .mp4, .mov); "" or
// what failed.
inline std::string write_test_video(const std::filesystem::path& path, const TestVideo& made) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics would bury a failure
  const AVCodec* codec = avcodec_find_encoder_by_name(made.encoder.c_str());
  if (!codec) return "no encoder " + made.encoder;
  const std::string name = utf8_name(path);
  AVFormatContext* out = nullptr;
  int r = avformat_alloc_output_context2(&out, nullptr, nullptr, name.c_str());
  if (r < 0) return "no muxer for " + name + ": " + av_error(r);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::string failure;
  auto fail = [&](const std::string& what, int code) {
    if (failure.empty()) failure = what + ": " + av_error(code);
  };
  AVStream* stream = avformat_new_stream(out, nullptr);
  enc->width = made.width;
  enc->height = made.height;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->time_base = AVRational{1, made.fps};
  enc->framerate = AVRational{made.fps, 1};
  enc->gop_size = made.gop;
  enc->max_b_frames = made.b_frames;
  enc->thread_count = 1;
  enc->color_range = made.full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  for (const auto& [key, value] : made.options) {
    av_opt_set(enc->priv_data, key.c_str(), value.c_str(), 0);
  }
  if (!made.creation_time.empty()) {
    av_dict_set(&out->metadata, "creation_time", made.creation_time.c_str(), 0);
  }
  if ((r = avcodec_open2(enc, codec, nullptr)) < 0) fail("opening " + made.encoder, r);
  AVCodecContext* aenc = nullptr;
  AVStream* astream = nullptr;
  AVFrame* tone = nullptr;
  std::int64_t samples = 0;
  if (made.sound && failure.empty()) {
    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    if (!aac) return "no encoder aac";
    aenc = avcodec_alloc_context3(aac);
    aenc->sample_rate = 48000;
    aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    aenc->ch_layout = AVChannelLayout AV_CHANNEL_LAYOUT_MONO;
    aenc->time_base = AVRational{1, 48000};
    aenc->bit_rate = 64000;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(aenc, aac, nullptr)) < 0) fail("opening aac", r);
    astream = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(astream->codecpar, aenc);
    astream->time_base = aenc->time_base;
    tone = av_frame_alloc();
    tone->format = aenc->sample_fmt;
    tone->nb_samples = aenc->frame_size;
    tone->sample_rate = 48000;
    av_channel_layout_copy(&tone->ch_layout, &aenc->ch_layout);
    av_frame_get_buffer(tone, 0);
  }
  if (failure.empty()) {
    avcodec_parameters_from_context(stream->codecpar, enc);
    stream->time_base = enc->time_base;
    stream->avg_frame_rate = enc->framerate;
    if ((r = avio_open(&out->pb, name.c_str(), AVIO_FLAG_WRITE)) < 0) fail("creating " + name, r);
  }
  if (failure.empty() && (r = avformat_write_header(out, nullptr)) < 0) fail("header", r);
  frame->format = enc->pix_fmt;
  frame->width = enc->width;
  frame->height = enc->height;
  if (failure.empty() && (r = av_frame_get_buffer(frame, 0)) < 0) fail("frame buffer", r);

  auto drain = [&]() {
    while ((r = avcodec_receive_packet(enc, packet)) >= 0) {
      // Every packet with its duration: without one a muxer guesses the rate wrong.
      packet->duration = 1;
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if ((r = av_interleaved_write_frame(out, packet)) < 0) fail("writing", r);
    }
  };
  // Sound up to `until` samples, a frame of the encoder's size at a time (nullptr: the end).
  auto sound_until = [&](std::int64_t until) {
    if (!aenc) return;
    while (failure.empty() && samples + tone->nb_samples <= until) {
      av_frame_make_writable(tone);
      auto* data = reinterpret_cast<float*>(tone->data[0]);
      for (int k = 0; k < tone->nb_samples; ++k) {
        data[k] = 0.2f * static_cast<float>(std::sin(2 * 3.14159265 * 440 * (samples + k) / 48000));
      }
      tone->pts = samples;
      samples += tone->nb_samples;
      avcodec_send_frame(aenc, tone);
      AVPacket* sound = av_packet_alloc();
      while (avcodec_receive_packet(aenc, sound) >= 0) {
        av_packet_rescale_ts(sound, aenc->time_base, astream->time_base);
        sound->stream_index = astream->index;
        if ((r = av_interleaved_write_frame(out, sound)) < 0) fail("writing sound", r);
      }
      av_packet_free(&sound);
    }
  };
  for (int i = 0; failure.empty() && i < made.frames; ++i) {
    sound_until(std::int64_t{48000} * (i + 1) / made.fps);
    av_frame_make_writable(frame);
    if (made.draw) {
      made.draw(i, frame->data[0], frame->linesize[0]);
    } else {
      for (int y = 0; y < made.height; ++y) {
        for (int x = 0; x < made.width; ++x) {
          frame->data[0][y * frame->linesize[0] + x] = test_luma(i, x, y);
        }
      }
    }
    for (int y = 0; y < made.height / 2; ++y) {
      for (int x = 0; x < made.width / 2; ++x) {
        frame->data[1][y * frame->linesize[1] + x] = 128;
        frame->data[2][y * frame->linesize[2] + x] = 128;
      }
    }
    frame->pts = i;
    if ((r = avcodec_send_frame(enc, frame)) < 0) fail("encoding", r);
    drain();
  }
  if (failure.empty()) {
    avcodec_send_frame(enc, nullptr);
    drain();
    if ((r = av_write_trailer(out)) < 0) fail("trailer", r);
  }
  av_frame_free(&tone);
  avcodec_free_context(&aenc);
  if (out->pb) avio_closep(&out->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(out);
  return failure;
}

// A Matroska file with one stream of silence and no picture.
inline std::string write_audio_only(const std::filesystem::path& path) {
  const std::string name = utf8_name(path);
  AVFormatContext* out = nullptr;
  int r = avformat_alloc_output_context2(&out, nullptr, "matroska", name.c_str());
  if (r < 0) return av_error(r);
  AVStream* stream = avformat_new_stream(out, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  stream->codecpar->sample_rate = 8000;
  stream->codecpar->ch_layout = AVChannelLayout AV_CHANNEL_LAYOUT_MONO;
  stream->codecpar->bits_per_coded_sample = 16;
  stream->time_base = AVRational{1, 8000};
  std::string failure;
  if ((r = avio_open(&out->pb, name.c_str(), AVIO_FLAG_WRITE)) < 0) failure = av_error(r);
  if (failure.empty() && (r = avformat_write_header(out, nullptr)) < 0) failure = av_error(r);
  AVPacket* packet = av_packet_alloc();
  for (int i = 0; failure.empty() && i < 10; ++i) {
    av_new_packet(packet, 1600);
    std::fill(packet->data, packet->data + 1600, std::uint8_t{0});
    packet->pts = packet->dts = i * 800;
    packet->duration = 800;
    packet->stream_index = 0;
    av_packet_rescale_ts(packet, AVRational{1, 8000}, stream->time_base);
    if ((r = av_interleaved_write_frame(out, packet)) < 0) failure = av_error(r);
  }
  if (failure.empty()) av_write_trailer(out);
  av_packet_free(&packet);
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return failure;
}

// The number a picture carries, read from the middle of each block; `luma(x, y)` gives
// the picture's brightness, which is `scale` times as wide and high as the frame that
// was written. -1 when a block is neither black nor white, as in a picture that is not
// one of these frames.
template <typename Luma>
int read_number(Luma luma, double scale_x = 1.0, double scale_y = 1.0) {
  int number = 0;
  const int y = static_cast<int>((STRIPE_TOP + STRIPE_BOTTOM) / 2 * scale_y);
  for (int bit = 0; bit < NUMBER_BITS; ++bit) {
    const int x = static_cast<int>((bit * BLOCK_WIDTH + BLOCK_WIDTH / 2) * scale_x);
    const int v = luma(x, y);
    if (v > 60 && v < 190) return -1;
    number = number * 2 + (v >= 190 ? 1 : 0);
  }
  return number;
}

}  // namespace skyvane::test
